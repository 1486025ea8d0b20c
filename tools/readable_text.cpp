#include "tools/readable_text.h"

#include <cstdio>

#include "text/escape.h"
#include "text/utf8_encoder.h"

namespace {

bool is_utf8(const text::TextCodec& codec) { return codec.name() == "UTF-8"; }

}  // namespace

std::string readable_text(const text::TextCodec& resolved, std::string_view bytes) {
    if (is_utf8(resolved)) return text::printable_text(bytes);
    std::string out;
    for (const text::DecodedChar& c : resolved.decode_characters(bytes)) {
        const std::string_view from = bytes.substr(c.byte_offset, c.byte_length);
        const bool hidden = c.replaced || c.code_point < 0x20 || c.code_point == 0x7F ||
                            text::is_invisible_character(c.code_point);
        if (c.code_point == '\\' && !c.replaced)
            out += "\\\\";
        else if (hidden)
            for (char byte : from) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(byte));
                out += hex;
            }
        else
            text::append_utf8(c.code_point, out);
    }
    return out;
}

std::string decoded_text(const text::TextCodec& resolved, std::string_view bytes) {
    std::string out;
    for (const text::DecodedChar& c : resolved.decode_characters(bytes))
        text::append_utf8(c.code_point, out);
    return out;
}

std::size_t display_width(std::string_view readable) {
    static const text::TextCodec utf8 = text::TextCodec::open("UTF-8");
    return utf8.display_width(readable);
}
