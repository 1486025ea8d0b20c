#include "text/output_encoder.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdio>

#include "text/text_codec.h"
#include "text/utf8_encoder.h"

namespace text {

namespace {

const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// Bytes one character takes at most in any encoding iconv writes.
constexpr std::size_t CHARACTER_ROOM = 16;

bool names_utf8(const std::string& name) {
    return name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8";
}

}  // namespace

std::string terminal_encoding() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        // A locale the system does not have: the C library falls back to C.
        const locale_t c_locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        std::string name = nl_langinfo_l(CODESET, c_locale);
        freelocale(c_locale);
        return name;
    }
    std::string name = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return name;
}

OutputEncoder::OutputEncoder(const std::string& encoding)
    : name_(encoding), utf8_(names_utf8(encoding)), converter_(NO_CONVERTER) {
    if (utf8_) return;
    converter_ = iconv_open(encoding.c_str(), "UTF-8");
    if (converter_ == NO_CONVERTER) throw UnknownEncoding(encoding);
}

OutputEncoder::~OutputEncoder() {
    if (converter_ != NO_CONVERTER) iconv_close(converter_);
}

void OutputEncoder::append(std::u32string_view characters, std::string& out) {
    for (const char32_t c : characters) {
        std::string utf8;
        append_utf8(c, utf8);
        if (utf8_) {
            out += utf8;
            continue;
        }
        char converted[CHARACTER_ROOM];
        char* in = utf8.data();
        std::size_t in_left = utf8.size();
        char* to = converted;
        std::size_t to_left = sizeof converted;
        if (iconv(converter_, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));  // ASCII that it refuses: as itself
                continue;
            }
            // No form for it here: its code point, in the ASCII that every
            // terminal's encoding has.
            ++missing_;
            char shown[16];
            std::snprintf(shown, sizeof shown, "<U+%04X>", static_cast<unsigned>(c));
            std::u32string ascii;
            for (const char* a = shown; *a != 0; ++a) ascii.push_back(static_cast<char32_t>(*a));
            append(ascii, out);
            continue;
        }
        out.append(converted, sizeof converted - to_left);
    }
}

void OutputEncoder::finish(std::string& out) {
    if (utf8_) return;
    char converted[CHARACTER_ROOM];
    char* to = converted;
    std::size_t to_left = sizeof converted;
    iconv(converter_, nullptr, nullptr, &to, &to_left);
    out.append(converted, sizeof converted - to_left);
}

}  // namespace text
