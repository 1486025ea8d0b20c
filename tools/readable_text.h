// A file's bytes as a person reads them in the tools' tables and JSON: the
// characters they are in the file's encoding, every byte still visible.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_codec.h"

// For a table: the characters as UTF-8, with control characters, invisible
// ones, a backslash and bytes that do not decode written as printable_text
// writes them (\xHH of their bytes, \\). Under UTF-8 it is printable_text.
std::string readable_text(const text::TextCodec& resolved, std::string_view bytes);

// For JSON: the characters as UTF-8, U+FFFD for bytes that do not decode.
std::string decoded_text(const text::TextCodec& resolved, std::string_view bytes);

// Cells a readable text takes on a display (it is UTF-8).
std::size_t display_width(std::string_view readable);
