// The default window procedure: what a window does with a message that its
// own procedure leaves alone.
#include "platform/help_viewer.h"
#include "platform/window.h"

extern "C" PLATFORM_API MessageResult errtxt_default_window_procedure(WindowHandle window,
                                                                      uint32_t message,
                                                                      MessageParam param1,
                                                                      MessageParam param2) {
    MessageResult result = 0;
    switch (message & 0xFFFFu) {
        case HV_QUERY:
            // A query climbs to the parent until some window answers it, so
            // a viewport's client reaches the help viewer through its frame.
            if (const platform::Window* w = platform::find_window(window)) {
                if (w->parent != WINDOW_NONE) {
                    result = send_message(w->parent, HV_QUERY, param1, param2);
                }
            }
            break;
        default: break;
    }
    return result;
}
