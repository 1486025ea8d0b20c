// UTF-8 decoding through utf8proc, with the Unicode standard's replacement
// of ill-formed sequences (their maximal subparts, text/utf8_validation.h).
#pragma once

#include <string_view>
#include <vector>

#include "text/decoded_text.h"

namespace text {

// Appends the characters of `bytes` to `out`, one U+FFFD (replaced) for each
// maximal subpart of an ill-formed sequence.
void decode_utf8(std::string_view bytes, std::vector<DecodedChar>& out);

}  // namespace text
