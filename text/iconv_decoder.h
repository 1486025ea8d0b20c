// Decoding through iconv, one character at a time so that each keeps the
// bytes it came from.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>
#include <vector>

#include "text/decoded_text.h"

namespace text {

class IconvDecoder {
public:
    // Opens a converter from `encoding` to UTF-32. Throws UnknownEncoding
    // (text/text_codec.h) when iconv does not know the name.
    explicit IconvDecoder(const std::string& encoding);
    ~IconvDecoder();
    IconvDecoder(const IconvDecoder&) = delete;
    IconvDecoder& operator=(const IconvDecoder&) = delete;

    // Appends the characters of `bytes` to `out`, starting from the
    // converter's initial shift state. A byte that iconv refuses is one
    // U+FFFD (replaced) and decoding goes on after it; an incomplete
    // sequence at the end is one U+FFFD for all its bytes.
    void decode(std::string_view bytes, std::vector<DecodedChar>& out);

private:
    iconv_t converter_;
};

}  // namespace text
