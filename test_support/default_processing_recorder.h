// Records what reaches the window system's default processing, for tests
// that link the module's object files: including this header (in exactly
// one source file of a test executable) puts an
// errtxt_default_window_procedure (the exported name behind
// default_window_procedure) in the executable that records each call and then
// runs the platform's own, which it finds behind itself. The module's calls
// bind to it.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/window_system.h"

namespace viewport_test {

struct DefaultCall {
    WindowHandle window = 0;
    std::uint32_t message = 0;
    MessageParam param1 = 0;
    MessageParam param2 = 0;
    MessageResult result = 0;
    bool operator==(const DefaultCall&) const = default;
};

inline void PrintTo(const DefaultCall& call, std::ostream* out) {
    *out << "{0x" << std::hex << call.window << ", message 0x" << call.message << ", 0x"
         << call.param1 << ", 0x" << call.param2 << " -> 0x" << call.result << std::dec << "}";
}

// Calls recorded while not null.
inline std::vector<DefaultCall>* default_calls = nullptr;

// The calls made for `window`.
inline std::vector<DefaultCall> default_calls_for(WindowHandle window) {
    std::vector<DefaultCall> found;
    if (default_calls != nullptr)
        for (const DefaultCall& call : *default_calls)
            if (call.window == window) found.push_back(call);
    return found;
}

}  // namespace viewport_test

extern "C" MessageResult errtxt_default_window_procedure(WindowHandle window, std::uint32_t message,
                                                         MessageParam param1, MessageParam param2) {
    using Procedure = MessageResult (*)(WindowHandle, std::uint32_t, MessageParam, MessageParam);
    static const auto platform_procedure =
        reinterpret_cast<Procedure>(dlsym(RTLD_NEXT, "errtxt_default_window_procedure"));
    if (platform_procedure == nullptr) std::abort();
    const MessageResult result = platform_procedure(window, message, param1, param2);
    if (viewport_test::default_calls != nullptr)
        viewport_test::default_calls->push_back({window, message, param1, param2, result});
    return result;
}
