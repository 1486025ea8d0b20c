/* Making windows in two steps, so that a caller can finish its own set-up
 * (a frame noting its client) between linking a window into the tree and
 * its WN_CREATE. Internal. */
#ifndef ERRTXT_PLATFORM_WINDOW_CREATION_H
#define ERRTXT_PLATFORM_WINDOW_CREATION_H

#include <cstdint>

#include "platform/window.h"

namespace platform {

struct WindowRequest {
    const WindowClass* window_class = nullptr;
    const char* text = nullptr;
    uint32_t style = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    WindowHandle owner = WINDOW_NONE;
    WindowHandle insert_behind = WINDOW_TOP;
    uint32_t id = 0;
};

/* A window of the class asked for, linked into `parent`, its reserved memory
 * zero, before its WN_CREATE. Null when the parent is gone or being
 * destroyed, or the window table is full. */
Window* make_window(Window* parent, const WindowRequest& request);

/* Sends WN_CREATE (p1, p2 as given) and answers the window, or 0 when the
 * answer was non-zero or the window did not survive its WN_CREATE. A window
 * whose WN_CREATE fails gets no WN_DESTROY: it was never made; windows that
 * it made during its WN_CREATE are destroyed as usual, with their
 * WN_DESTROY; then its slot is freed. */
WindowHandle finish_creation(WindowHandle window, MessageParam param1, MessageParam param2);

}  // namespace platform

#endif
