// Well-formed UTF-8 (the Unicode standard's Table 3-7): the one test of it,
// for whole texts and for texts that arrive in blocks, and the length of an
// ill-formed sequence's maximal subpart that a decoder replaces by one
// U+FFFD. No overlong forms, no surrogates, nothing beyond U+10FFFF.
// Depends on nothing but the standard library and the byte words.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The length of the well-formed sequence at the start of `bytes`: 1 for an
// ASCII byte, 2 to 4 for a longer sequence, 0 when `bytes` is empty or no
// well-formed sequence begins there (or it is cut off by the end).
std::size_t utf8_sequence_length(std::string_view bytes);

// The length of the maximal subpart of an ill-formed sequence at the start
// of `bytes` (not empty): the longest prefix that starts a well-formed
// sequence, at least 1. This is how many bytes one U+FFFD stands for.
std::size_t maximal_subpart_length(std::string_view bytes);

// True when `bytes` are well-formed UTF-8 throughout. Runs of ASCII are
// passed over a word at a time.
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
