// UTF-8 encoding of code points, for output that is always UTF-8 (the
// screen picture, JSON).
#pragma once

#include <string>
#include <string_view>

namespace text {

// Appends the UTF-8 bytes of `code_point` to `out`; a value that is no
// Unicode scalar value (a surrogate, above U+10FFFF) appends U+FFFD.
void append_utf8(char32_t code_point, std::string& out);

// The UTF-8 bytes of `code_points`, as append_utf8 writes each.
std::string to_utf8(std::u32string_view code_points);

}  // namespace text
