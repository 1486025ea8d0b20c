// Bytes as a test shows its input: in double quotes, printable ASCII as it
// is, '"' and '\' escaped, every other byte as \xNN. One line, so it can
// stand in a test's name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string quoted_bytes(std::string_view bytes) {
    std::string quoted = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            quoted += c;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        }
    }
    return quoted + "\"";
}
