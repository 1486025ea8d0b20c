#include "text/encoding_option.h"

#include <cstdlib>

#include "text/text_codec.h"

namespace text {

bool choose_encoding(const std::string& option, std::string& name, std::string& message) {
    const char* variable = std::getenv(ENCODING_VARIABLE);
    name = !option.empty()                           ? option
           : variable != nullptr && variable[0] != 0 ? std::string(variable)
                                                     : std::string(TextCodec::AUTO);
    try {
        name = TextCodec::open(name).name();  // one spelling: "UTF-8" for "utf8"
    } catch (const UnknownEncoding&) {
        message = "unknown encoding '" + name + "' (auto, UTF-8, CP437 or any name iconv knows)";
        return false;
    }
    return true;
}

}  // namespace text
