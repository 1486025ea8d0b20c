#include "text/encoding_option.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "text/text_codec.h"

namespace text {

bool choose_encoding(const std::string& option, std::string& name, std::string& message) {
    const char* variable = std::getenv(ENCODING_VARIABLE);
    name = !option.empty()                           ? option
           : variable != nullptr && variable[0] != 0 ? std::string(variable)
                                                     : std::string(TextCodec::AUTO);
    try {
        const TextCodec codec = TextCodec::open(name);
        if (!keeps_ascii_bytes(codec)) {
            message = "encoding '" + name +
                      "' cannot be used: keys and line ends are found as bytes of ASCII and LF, "
                      "which are not single bytes of their own in it (auto, UTF-8, CP437, "
                      "ISO-8859-1 or SHIFT_JIS are)";
            return false;
        }
        name = codec.name();  // one spelling: "UTF-8" for "utf8"
    } catch (const UnknownEncoding&) {
        message = "unknown encoding '" + name + "' (auto, UTF-8, CP437 or any name iconv knows)";
        return false;
    }
    return true;
}

bool keeps_ascii_bytes(const TextCodec& codec) {
    if (codec.is_auto() || codec.ascii_is_itself()) return true;
    // LF, the space and every printable ASCII byte in one text, so that a
    // byte that begins a longer sequence or a shift swallows the next.
    std::string bytes = "\n";
    for (char byte = 0x20; byte < 0x7F; ++byte) bytes.push_back(byte);
    const std::vector<DecodedChar> characters = codec.decode_characters(bytes);
    if (characters.size() != bytes.size()) return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const DecodedChar& c = characters[i];
        if (c.replaced || c.byte_offset != i || c.byte_length != 1) return false;
        // LF, the space, digits and letters must be themselves; a code page
        // may draw a few signs otherwise (SHIFT_JIS has its yen sign at '\\').
        const auto byte = static_cast<unsigned char>(bytes[i]);
        const bool word = byte == '\n' || byte == ' ' || std::isalnum(byte);
        if (word && c.code_point != byte) return false;
    }
    return true;
}

}  // namespace text
