// What every scan path does, in plain code, with the few places its vectors
// point at: compare a line start with the whole key, and measure a line
// that holds a window without an LF. Inlined into each path.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lookup/byte_words.h"
#include "lookup/line_scan.h"

// The position after the last LF before `at`. There is an LF at or before
// at[-1] with readable bytes back to it, and at least a word's bytes before
// that LF (the text stream keeps a lead in front of its block).
inline const char* after_last_line_feed(const char* at) {
    const std::uint64_t feeds = byte_word_of('\n');
    const char* word_end = at;
    for (;;) {
        const std::uint64_t marks = equal_bytes(load_byte_word(word_end - BYTE_WORD_SIZE), feeds);
        if (marks != 0) return word_end - BYTE_WORD_SIZE + last_marked_byte(marks) + 1;
        word_end -= BYTE_WORD_SIZE;
    }
}

// Whether the scan stops at the line start `at`: its raw bytes begin with
// the key, or the block ends before they can tell.
inline bool stops_at_line(const char* at, const LineScanRequest& request) {
    if (request.end - at < static_cast<std::ptrdiff_t>(request.key_length)) return true;
    for (std::size_t i = 0; i < request.key_length; ++i)
        if (at[i] != request.key[i]) return false;
    return true;
}

// For a window [at - 1, at + LINE_SCAN_STRETCH - 1) without an LF: the start
// of the line through it when that line may have a piece start inside it,
// else nullptr (its text is shorter than a piece's capacity: one piece).
inline const char* long_line_start(const char* at, const LineScanRequest& request) {
    const char* line = after_last_line_feed(at);
    const char* search = at + LINE_SCAN_STRETCH - 1;
    // A text of `capacity` bytes or more has its LF at line + capacity or
    // later (one more with a CR before it).
    const std::ptrdiff_t reach = line + request.capacity + 2 - search;
    const std::ptrdiff_t available = request.end - search;
    const void* feed =
        std::memchr(search, '\n', static_cast<std::size_t>(reach < available ? reach : available));
    if (feed == nullptr) return line;
    const char* lf = static_cast<const char*>(feed);
    std::size_t text = static_cast<std::size_t>(lf - line);
    if (text > 0 && lf[-1] == '\r') --text;
    return text >= request.capacity ? line : nullptr;
}

// Bits of one stretch: bit i of word k stands for the position at + 32 * k + i.
using StretchMarks = std::uint32_t[LINE_SCAN_STRETCH / 32];

// The first candidate that `marks` hold where the scan stops, or nullptr.
inline const char* first_key_line(const char* at, const StretchMarks& marks,
                                  const LineScanRequest& request) {
    for (std::size_t k = 0; k < LINE_SCAN_STRETCH / 32; ++k) {
        for (std::uint32_t word = marks[k]; word != 0; word &= word - 1) {
            const char* line = at + 32 * k + static_cast<std::size_t>(std::countr_zero(word));
            if (stops_at_line(line, request)) return line;
        }
    }
    return nullptr;
}
