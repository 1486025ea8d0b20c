#include "text/utf8_decoder.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace text {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The second byte's range after a lead byte (Unicode Table 3-7); every later
// byte of a sequence is 0x80..0xBF.
struct LeadRule {
    std::size_t length;  // of the whole sequence; 0 for a byte that starts none
    unsigned char second_low;
    unsigned char second_high;
};

LeadRule lead_rule(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
    if (lead == 0xE0) return {3, 0xA0, 0xBF};
    if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
    if (lead == 0xF0) return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
    if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
    return {0, 0, 0};
}

}  // namespace

std::size_t maximal_subpart_length(std::string_view bytes) {
    const LeadRule rule = lead_rule(static_cast<unsigned char>(bytes[0]));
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

void decode_utf8(std::string_view bytes, std::vector<DecodedChar>& out) {
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        if (data[at] < 0x80) {  // ASCII needs no library call
            out.push_back(DecodedChar{data[at], static_cast<std::uint32_t>(at), 1, false});
            ++at;
            continue;
        }
        utf8proc_int32_t code_point = 0;
        const utf8proc_ssize_t length =
            utf8proc_iterate(data + at, static_cast<utf8proc_ssize_t>(size - at), &code_point);
        if (length > 0) {
            out.push_back(DecodedChar{static_cast<char32_t>(code_point),
                                      static_cast<std::uint32_t>(at),
                                      static_cast<std::uint32_t>(length), false});
            at += static_cast<std::size_t>(length);
        } else {
            const std::size_t subpart = maximal_subpart_length(bytes.substr(at));
            out.push_back(DecodedChar{REPLACEMENT_CHARACTER, static_cast<std::uint32_t>(at),
                                      static_cast<std::uint32_t>(subpart), true});
            at += subpart;
        }
    }
}

namespace {

// Where the run of ASCII bytes from `at` ends, eight bytes at a time while
// none of them has its top bit set: a file's text is mostly ASCII.
std::size_t ascii_run_end(const unsigned char* data, std::size_t at, std::size_t size) {
    constexpr std::uint64_t TOP_BITS = 0x8080808080808080u;
    while (size - at >= sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        if ((word & TOP_BITS) != 0) break;
        at += sizeof word;
    }
    while (at < size && data[at] < 0x80) ++at;
    return at;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        if (data[at] < 0x80) {
            at = ascii_run_end(data, at, size);
            continue;
        }
        utf8proc_int32_t code_point = 0;
        const utf8proc_ssize_t length =
            utf8proc_iterate(data + at, static_cast<utf8proc_ssize_t>(size - at), &code_point);
        if (length <= 0) return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

namespace {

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
