#include "text/utf8_encoder.h"

#include <utf8proc.h>

namespace text {

void append_utf8(char32_t code_point, std::string& out) {
    const auto value = static_cast<utf8proc_int32_t>(code_point);
    utf8proc_uint8_t bytes[4];
    const bool scalar = code_point <= 0x10FFFF && utf8proc_codepoint_valid(value);
    const utf8proc_ssize_t length = utf8proc_encode_char(scalar ? value : 0xFFFD, bytes);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::string to_utf8(std::u32string_view code_points) {
    std::string out;
    out.reserve(code_points.size());
    for (const char32_t c : code_points) append_utf8(c, out);
    return out;
}

}  // namespace text
