// How the traced calls are written: numbers, texts and class names.
// The hook itself and the numbering live with the messages'
// (message_dispatch.cpp), whose sequence and depth the calls share.
#include "platform/call_trace.h"

#include "text/escape.h"

namespace platform {

std::string quoted_text(const char* text) {
    // The bytes as they are: the host escapes the whole line when it writes
    // it, as it does every line of the trace.
    if (text == nullptr) return "NULL";
    // Appended, not a chain of operator+: GCC 12 reports a false -Wrestrict
    // for "..." + std::string at -O2 and up.
    std::string quoted = "\"";
    return quoted.append(text).append("\"");
}

std::string class_text(const char* window_class) {
    const auto value = reinterpret_cast<uintptr_t>(window_class);
    if (value >= 0xFFFF0000u && value <= 0xFFFFFFFFu) {
        return "system class " + text::hex_number(value);
    }
    return quoted_text(window_class);
}

}  // namespace platform
