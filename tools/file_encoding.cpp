#include "tools/file_encoding.h"

#include "lookup/byte_words.h"
#include "text/utf8_validation.h"

bool has_non_ascii(std::string_view bytes) {
    std::size_t at = 0;
    for (; at + BYTE_WORD_SIZE <= bytes.size(); at += BYTE_WORD_SIZE)
        if (non_ascii_bytes(load_byte_word(bytes.data() + at)) != 0) return true;
    for (; at < bytes.size(); ++at)
        if (static_cast<unsigned char>(bytes[at]) >= 0x80) return true;
    return false;
}

FileEncoding encoding_for(const text::TextCodec& codec, std::string_view bytes) {
    if (!codec.is_auto()) return {codec, codec};
    const bool valid = text::is_valid_utf8(bytes);
    return {codec, codec.resolved_for(valid ? std::string_view() : std::string_view("\xff", 1))};
}
