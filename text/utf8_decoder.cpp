#include "text/utf8_decoder.h"

#include <utf8proc.h>

#include <cstdint>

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
        const utf8proc_ssize_t length = utf8proc_iterate(
            data + at, static_cast<utf8proc_ssize_t>(size - at), &code_point);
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

bool is_valid_utf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        if (data[at] < 0x80) {
            ++at;
            continue;
        }
        utf8proc_int32_t code_point = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(
            data + at, static_cast<utf8proc_ssize_t>(size - at), &code_point);
        if (length <= 0) return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace text
