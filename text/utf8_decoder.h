// UTF-8 decoding through utf8proc, with the Unicode standard's replacement
// of ill-formed sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/decoded_text.h"

namespace text {

// The length of the maximal subpart of an ill-formed sequence at the start
// of `bytes` (not empty): the longest prefix that starts a well-formed
// sequence (Unicode Table 3-7), at least 1. utf8proc reports that a sequence
// is ill-formed but not how far it reaches; this says how many bytes one
// U+FFFD stands for.
std::size_t maximal_subpart_length(std::string_view bytes);

// Appends the characters of `bytes` to `out`, one U+FFFD (replaced) for each
// maximal subpart of an ill-formed sequence.
void decode_utf8(std::string_view bytes, std::vector<DecodedChar>& out);

// True when `bytes` are well-formed UTF-8 throughout.
bool is_valid_utf8(std::string_view bytes);

// Checks a byte stream fed in blocks of any size for well-formed UTF-8, a
// sequence split between two blocks included, without keeping more than
// the three bytes of an unfinished sequence.
class Utf8Validator {
public:
    // Takes the next block; false once anything fed so far is ill-formed.
    bool feed(std::string_view block);
    // True when everything fed, to its end, was well-formed UTF-8.
    bool finish();

private:
    std::string pending_;  // the start of a sequence the last block cut off
    bool valid_ = true;
};

}  // namespace text
