#include "tools/json_text.h"

#include "text/escape.h"
#include "text/utf8_validation.h"

void put_bytes(nlohmann::ordered_json& object, const std::string& name, std::string_view bytes) {
    if (text::is_valid_utf8(bytes)) {
        object[name] = std::string(bytes);
    } else {
        object[name] = text::utf8_with_replacements(bytes);
        object[name + "_bytes"] = text::hex_bytes(bytes);
    }
}

std::string json_text(const nlohmann::ordered_json& document, int indent) {
    const std::string dumped = document.dump(indent, ' ', true);
    // A DEL can stand only inside a string, where \u007f means the same.
    std::string out;
    out.reserve(dumped.size());
    for (char c : dumped) {
        if (c == '\x7f')
            out += "\\u007f";
        else
            out += c;
    }
    return out;
}
