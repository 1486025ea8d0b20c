#include "platform/focus.h"

#include <string>

#include "platform/call_trace.h"
#include "platform/window.h"
#include "platform/window_host.h"
#include "text/escape.h"

namespace platform {

namespace {

WindowHandle g_focus = WINDOW_NONE;

}  // namespace

void drop_focus_if(WindowHandle window) {
    if (g_focus == window) {
        g_focus = WINDOW_NONE;
    }
}

void reset_focus() { g_focus = WINDOW_NONE; }

}  // namespace platform

extern "C" {

PLATFORM_API uint32_t errtxt_set_focus(WindowHandle desktop, WindowHandle window) {
    return platform::traced_call(
        [&] {
            return "set_focus(" + text::hex_number(desktop) + ", " + text::hex_number(window) + ")";
        },
        [&]() -> uint32_t {
            (void)desktop;  // one desktop
            using platform::g_focus;
            const platform::Window* gainer = platform::find_window(window);
            if (window != WINDOW_NONE && (gainer == nullptr || gainer->dying)) {
                return 0;
            }
            const WindowHandle loser = g_focus;
            if (loser == window) {
                return 1;
            }
            // The focus has moved before either side hears of it, so a procedure
            // that asks during WN_SETFOCUS sees the new owner. The loser is told
            // first; if its procedure moved the focus elsewhere, the window named
            // here no longer gains it and is not told.
            g_focus = window;
            if (platform::find_window(loser) != nullptr) {
                send_message(loser, WN_SETFOCUS, 0, window);
            }
            if (g_focus == window && window != WINDOW_NONE) {
                send_message(window, WN_SETFOCUS, 1, loser);
            }
            return 1;
        },
        platform::done_or_failed);
}

PLATFORM_API WindowHandle errtxt_query_focus(void) {
    // A focus window that has died since is nobody.
    return platform::find_window(platform::g_focus) != nullptr ? platform::g_focus : WINDOW_NONE;
}

}  // extern "C"
