#include "text/text_codec.h"

#include <algorithm>
#include <cctype>

#include "text/auto_encoding.h"
#include "text/iconv_decoder.h"
#include "text/utf8_decoder.h"
#include "text/utf8_validation.h"

namespace text {

namespace {

constexpr const char* UTF8_NAME = "UTF-8";
constexpr const char* CP437_NAME = "CP437";

// The name in upper case, without the '-' and '_' that spellings differ in.
std::string folded(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (c == '-' || c == '_') continue;
        out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return out;
}

}  // namespace

TextCodec TextCodec::open(std::string_view name) {
    const std::string key = folded(name);
    if (key == "AUTO") return TextCodec(Kind::AUTO, std::string(AUTO), nullptr);
    if (key == "UTF8") return TextCodec(Kind::UTF8, UTF8_NAME, nullptr);
    if (key == "CP437") {
        return TextCodec(Kind::ICONV, CP437_NAME, std::make_shared<IconvDecoder>("CP437"));
    }
    if (name.empty()) throw UnknownEncoding(std::string(name));
    return TextCodec(Kind::ICONV, std::string(name),
                     std::make_shared<IconvDecoder>(std::string(name)));
}

TextCodec TextCodec::auto_choice(bool valid_utf8) {
    if (valid_utf8) return TextCodec(Kind::UTF8, UTF8_NAME, nullptr);
    return TextCodec::open(CP437_NAME);
}

TextCodec TextCodec::resolved_for(std::string_view bytes) const {
    if (kind_ != Kind::AUTO) return *this;
    return auto_choice(auto_reads_as_utf8(bytes));
}

std::vector<DecodedChar> TextCodec::decode_characters(std::string_view bytes) const {
    std::vector<DecodedChar> characters;
    characters.reserve(bytes.size());
    switch (kind_) {
        case Kind::UTF8: decode_utf8(bytes, characters); break;
        case Kind::ICONV: iconv_->decode(bytes, characters); break;
        case Kind::AUTO: return resolved_for(bytes).decode_characters(bytes);
    }
    return characters;
}

DecodedText TextCodec::decode(std::string_view bytes) const {
    return group_clusters(decode_characters(bytes));
}

std::uint32_t TextCodec::display_width(std::string_view bytes) const {
    return decode(bytes).width();
}

bool TextCodec::is_valid(std::string_view bytes) const {
    switch (kind_) {
        case Kind::UTF8: return is_valid_utf8(bytes);
        case Kind::AUTO: return resolved_for(bytes).is_valid(bytes);
        case Kind::ICONV: break;
    }
    const std::vector<DecodedChar> characters = decode_characters(bytes);
    return std::none_of(characters.begin(), characters.end(),
                        [](const DecodedChar& c) { return c.replaced; });
}

}  // namespace text
