// How the traced calls are written: numbers, texts and class names.
// The hook itself and the numbering live with the messages'
// (message_dispatch.cpp), whose sequence and depth the calls share.
#include "platform/call_trace.h"

namespace platform {

std::string hex_text(uint64_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return "0x" + text;
}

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
        return "system class " + hex_text(value);
    }
    return quoted_text(window_class);
}

}  // namespace platform
