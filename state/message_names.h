// The names of the messages the module exchanges: its own (module_interface.h)
// beside the platform's (platform/message_names.h). For the host's message
// trace and the tests; the module itself names no message.
#pragma once

#include <cstdint>

#include "platform/message_names.h"
#include "state/module_interface.h"

// The name of exactly this number among the module's own messages and the
// platform's, or nullptr for any other number.
inline const char* module_message_name(std::uint32_t message) {
    if (message == WN_FOCUS_EDITOR) return "WN_FOCUS_EDITOR";
    if (message == WN_LOAD_ENTRY) return "WN_LOAD_ENTRY";
    return window_message_name(message);
}
