#include "text/utf8_validation.h"

#include <algorithm>
#include <cstdint>

#include "lookup/byte_words.h"

namespace text {

namespace {

// What a lead byte begins (Table 3-7): the length of its sequence, and the
// range its second byte must lie in; every later byte is 0x80..0xBF.
struct LeadRule {
    std::size_t length;  // of the whole sequence; 0 for a byte that starts none
    unsigned char second_low;
    unsigned char second_high;
};

LeadRule lead_rule(unsigned char lead) {
    if (lead < 0x80) return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};  // no overlong forms
    if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};  // no overlong forms
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    return {0, 0, 0};
}

// How many bytes from the start of `bytes` (not empty) fit the sequence its
// lead byte begins, at most the sequence's length.
std::size_t fitting_length(std::string_view bytes, const LeadRule& rule) {
    std::size_t length = 1;
    while (length < rule.length && length < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[length]);
        const bool fits = length == 1 ? byte >= rule.second_low && byte <= rule.second_high
                                      : byte >= 0x80 && byte <= 0xBF;
        if (!fits) break;
        ++length;
    }
    return length;
}

// Where the run of ASCII bytes from `at` ends, a word at a time while none
// of its bytes has its top bit set: a file's text is mostly ASCII.
std::size_t ascii_run_end(std::string_view bytes, std::size_t at) {
    while (bytes.size() - at >= BYTE_WORD_SIZE &&
           non_ascii_bytes(load_byte_word(bytes.data() + at)) == 0) {
        at += BYTE_WORD_SIZE;
    }
    while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) < 0x80) ++at;
    return at;
}

// The length of the sequence a lead byte (0xC0 and above) begins.
std::size_t sequence_length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

// Where the sequence that the end of `bytes` may cut off begins: the last
// lead byte among the final three, when the bytes after it are fewer than
// its sequence needs; bytes.size() when nothing is cut off.
std::size_t unfinished_start(std::string_view bytes) {
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (byte < 0x80) break;  // ASCII: nothing after it is cut off
        if (byte >= 0xC0) return back < sequence_length(byte) ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const LeadRule rule = lead_rule(static_cast<unsigned char>(bytes[0]));
    if (rule.length == 0) return 0;
    return fitting_length(bytes, rule) == rule.length ? rule.length : 0;
}

std::size_t maximal_subpart_length(std::string_view bytes) {
    return fitting_length(bytes, lead_rule(static_cast<unsigned char>(bytes[0])));
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            at = ascii_run_end(bytes, at);
            continue;
        }
        const std::size_t length = utf8_sequence_length(bytes.substr(at));
        if (length == 0) return false;
        at += length;
    }
    return true;
}

bool Utf8Validator::feed(std::string_view block) {
    if (!valid_) return false;
    if (!pending_.empty()) {
        // The cut-off sequence takes what it lacks from the new block.
        const std::size_t needed = sequence_length(static_cast<unsigned char>(pending_[0]));
        const std::size_t take = std::min(block.size(), needed - pending_.size());
        pending_.append(block.substr(0, take));
        block.remove_prefix(take);
        if (pending_.size() < needed) {
            valid_ = maximal_subpart_length(pending_) == pending_.size();
            return valid_;
        }
        valid_ = is_valid_utf8(pending_);
        pending_.clear();
        if (!valid_) return false;
    }
    const std::size_t end = unfinished_start(block);
    valid_ = is_valid_utf8(block.substr(0, end));
    pending_.assign(block.substr(end));
    return valid_;
}

bool Utf8Validator::finish() {
    if (!pending_.empty()) valid_ = false;  // the stream ends inside a sequence
    pending_.clear();
    return valid_;
}

}  // namespace text
