#include "text/iconv_decoder.h"

#include <bit>
#include <cerrno>
#include <cstdint>

#include "text/text_codec.h"

namespace text {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
const iconv_t NO_CONVERTER = reinterpret_cast<iconv_t>(-1);

// UTF-32 in this machine's byte order, so the output reads as char32_t.
const char* utf32_native() {
    return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
}

// Room for the characters one input sequence may give: nearly always one,
// a few for the code pages that spell a character as base and mark.
constexpr std::size_t OUTPUT_CHARACTERS = 8;

}  // namespace

IconvDecoder::IconvDecoder(const std::string& encoding)
    : converter_(iconv_open(utf32_native(), encoding.c_str())) {
    if (converter_ == NO_CONVERTER) throw UnknownEncoding(encoding);
}

IconvDecoder::~IconvDecoder() { iconv_close(converter_); }

void IconvDecoder::decode(std::string_view bytes, std::vector<DecodedChar>& out) {
    iconv(converter_, nullptr, nullptr, nullptr, nullptr);  // initial shift state
    char* in = const_cast<char*>(bytes.data());             // iconv's signature; it only reads
    std::size_t in_left = bytes.size();
    // Where the next character's bytes begin: a shift sequence consumes
    // bytes without giving a character, and they go to the one after it.
    std::uint32_t start = 0;
    const std::size_t first_index = out.size();
    while (in_left > 0) {
        char32_t produced[OUTPUT_CHARACTERS];
        // Room for one character first, so each keeps its own bytes; more
        // only when one sequence gives several.
        std::size_t room = sizeof(char32_t);
        std::size_t count = 0;
        int error = 0;
        char* const before = in;
        for (;;) {
            char* out_bytes = reinterpret_cast<char*>(produced);
            std::size_t out_left = room;
            const std::size_t result = iconv(converter_, &in, &in_left, &out_bytes, &out_left);
            count = (room - out_left) / sizeof(char32_t);
            error = result == static_cast<std::size_t>(-1) ? errno : 0;
            if (error == E2BIG && in == before && count == 0 && room < sizeof(produced)) {
                room = sizeof(produced);
                continue;
            }
            break;
        }
        const auto end = static_cast<std::uint32_t>(bytes.size() - in_left);
        if (count > 0) {
            for (std::size_t i = 0; i < count; ++i) {
                // A sequence that gives several characters: the first owns the bytes.
                out.push_back(DecodedChar{produced[i], i == 0 ? start : end,
                                          i == 0 ? end - start : 0, false});
            }
            start = end;
            continue;
        }
        if (in != before) continue;  // a shift sequence: its bytes wait for the next
        // Nothing consumed: EILSEQ, this byte starts no character; EINVAL,
        // the sequence is cut off by the end of the bytes. Anything else
        // would loop, and is treated as EILSEQ.
        const std::size_t skipped = error == EINVAL ? in_left : 1;
        in += skipped;
        in_left -= skipped;
        const auto after = static_cast<std::uint32_t>(bytes.size() - in_left);
        out.push_back(DecodedChar{REPLACEMENT_CHARACTER, start, after - start, true});
        start = after;
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
    }
    if (start < bytes.size() && out.size() > first_index) {
        // Shift bytes at the very end (back to the initial state): no
        // character follows, so the last one before them owns them.
        out.back().byte_length = static_cast<std::uint32_t>(bytes.size()) - out.back().byte_offset;
    }
}

}  // namespace text
