#include "text/auto_encoding.h"

#include "text/utf8_validation.h"

namespace text {

Utf8Census take_utf8_census(std::string_view bytes) {
    Utf8Census census;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        const std::string_view rest = bytes.substr(at);
        if (const std::size_t length = utf8_sequence_length(rest); length > 0) {
            ++census.sequences;
            at += length;
        } else {
            ++census.ill_formed;
            at += maximal_subpart_length(rest);
        }
    }
    return census;
}

bool auto_reads_as_utf8(const Utf8Census& census) {
    return census.ill_formed == 0 || census.sequences > census.ill_formed;
}

bool auto_reads_as_utf8(std::string_view bytes) {
    return auto_reads_as_utf8(take_utf8_census(bytes));
}

}  // namespace text
