// The blanks of an error text file's lines, as the author tools read them.
#pragma once

#include <string_view>

// Blanks separate a key from its title; a CR counts as one, as it shows as
// nothing on its own line.
inline bool is_blank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; }

// Whether the line holds blanks alone (or nothing).
inline bool is_blank_line(std::string_view text) {
    for (char byte : text)
        if (!is_blank(byte)) return false;
    return true;
}
