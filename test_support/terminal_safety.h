// Whether bytes can be written to a terminal without steering it.
#pragma once

#include <cstddef>
#include <string>

#include "text/escape.h"

// Where `output` would let a terminal take a byte as a control, or "".
// Line ends are the output's own; every other byte below 0x20, DEL, a byte
// not part of valid UTF-8 (a C1 byte alone) and a C1 character are not.
inline std::string first_control(const std::string& output) {
    for (std::size_t at = 0; at < output.size();) {
        const auto byte = static_cast<unsigned char>(output[at]);
        const auto where = [&] {
            return "at byte " + std::to_string(at) + ": " + text::hex_number(byte, 2) + " in \"" +
                   text::printable_text(output) + "\"";
        };
        if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
            ++at;
            continue;
        }
        if (byte < 0x80) return where();
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || at + length > output.size()) return where();
        char32_t code_point = byte & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(output[at + i]);
            if ((next & 0xC0) != 0x80) return where();
            code_point = (code_point << 6) | (next & 0x3F);
        }
        if (code_point >= 0x80 && code_point <= 0x9F) return where();
        at += length;
    }
    return "";
}
