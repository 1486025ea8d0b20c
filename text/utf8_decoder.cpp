#include "text/utf8_decoder.h"

#include <utf8proc.h>

#include <cstdint>

#include "text/utf8_validation.h"

namespace text {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

}  // namespace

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

}  // namespace text
