// The error text file that the end-to-end tests of errtxt view --window open
// (window/window_end_to_end_test.cpp on X11, window/wayland_end_to_end_test.cpp
// on Wayland), and what their pictures are judged by.
#pragma once

#include <cstdint>
#include <string>

#include "window/window_pixels.h"

// 500 an entry longer and wider than the window; 501 a short one with a
// word twice; 502 CJK, a combining mark, a colour emoji and a box drawing
// character in UTF-8; 503 German and a box in code page 437; 504 a kanji
// and a yen sign in SHIFT_JIS.
inline std::string end_to_end_error_file() {
    std::string text = "500 A long entry\r\n";
    for (int line = 1; line <= 40; ++line)
        text += "   Line " + std::to_string(line) + " of the long entry.\r\n";
    text +=
        "   The widest line of the entry goes on well past the right edge of the viewport, "
        "so that the text can be scrolled sideways to its end.\r\n";
    text += "---------\r\n501 A short entry\r\n   Find the word paper here, and paper again.\r\n";
    text +=
        "---------\r\n502 Scripts\r\n   \xE6\xBC\xA2\xE5\xAD\x97 caf\x65\xCC\x81 "
        "\xF0\x9F\x98\x80 \xE2\x95\x90 ok\r\n";
    // "Größe" (G r 0x94 0xE1 e) twice, "╔══╗" and "Über": bytes that are
    // no UTF-8, so that the text is read as code page 437.
    text +=
        "---------\r\n503 Gr\x94\xE1"
        "e der Datei\r\n   \xC9\xCD\xCD\xBB Die Gr\x94\xE1"
        "e \x9A"
        "bersteigt das Limit.\r\n---------\r\n";
    // In SHIFT_JIS (--encoding): a kanji whose second byte is that of a
    // backslash, and that byte alone (a yen sign there).
    text += "504 \x95\x5C and \\ here\r\n---------\r\n";
    return text;
}

// The word of entry 503 that the find bar looks for, as a reader types it.
inline const char* const GROESSE =
    "Gr\xC3\xB6\xC3\x9F"
    "e";

// What the viewport shows of entry 503, decoded, as copying all of it gives it.
inline const char* const SHOWN_503 =
    "503 Gr\xC3\xB6\xC3\x9F"
    "e der Datei\n   \xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 Die Gr\xC3\xB6\xC3\x9F"
    "e \xC3\x9C"
    "bersteigt das Limit.\n";

// A pixel of the light theme's highlight behind the other matches than the
// current one (window/palette.h).
inline bool has_match_colour(const WindowPixels& pixels) {
    for (const std::uint32_t p : pixels.pixels) {
        const std::uint32_t r = (p >> 16) & 0xFF;
        const std::uint32_t g = (p >> 8) & 0xFF;
        const std::uint32_t b = p & 0xFF;
        if (r > 0xF0 && g > 0xC8 && g < 0xF0 && b > 0x40 && b < 0x70) return true;
    }
    return false;
}
