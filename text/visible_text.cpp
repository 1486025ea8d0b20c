#include "text/visible_text.h"

#include <cstdio>

#include "text/escape.h"

namespace text {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char32_t ESCAPE = 0x1B;
constexpr char32_t DELETE = 0x7F;

void append_ascii(std::u32string& out, const char* ascii) {
    for (const char* c = ascii; *c != 0; ++c) out.push_back(static_cast<char32_t>(*c));
}

void append_formatted(std::u32string& out, const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    append_ascii(out, text);
}

}  // namespace

std::u32string line_characters(std::string_view line, const TextCodec& codec, bool visible) {
    std::u32string out;
    out.reserve(line.size());
    for (const DecodedChar& c : codec.decode_characters(line)) {
        if (!visible) {
            out.push_back(c.replaced ? REPLACEMENT_CHARACTER : c.code_point);
        } else if (c.replaced) {
            for (std::uint32_t i = 0; i < c.byte_length; ++i)
                append_formatted(out, "<%02X>",
                                 static_cast<unsigned char>(line[c.byte_offset + i]));
        } else if (c.code_point == '\t') {
            out.push_back(c.code_point);
        } else if (c.code_point == ESCAPE) {
            append_ascii(out, "ESC");
        } else if (c.code_point < 0x20 || c.code_point == DELETE) {
            out.push_back('^');
            out.push_back(c.code_point ^ 0x40);
        } else if ((c.code_point >= 0x80 && c.code_point <= 0x9F) ||
                   is_bidi_control(c.code_point)) {
            append_formatted(out, "<U+%04X>", static_cast<unsigned>(c.code_point));
        } else {
            out.push_back(c.code_point);
        }
    }
    return out;
}

}  // namespace text
