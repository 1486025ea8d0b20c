// The mouse: the host hands each event over at a surface cell, and the
// window under it gets it in its own coordinates; a button held keeps the
// events with the window it went down in (a drag that leaves the window
// still reaches it).
#include "platform/mouse_input.h"

#include <cstdint>

#include "platform/surface.h"
#include "platform/window.h"
#include "platform/window_host.h"

namespace {

// The window the button went down in, until it comes up.
WindowHandle g_captured = WINDOW_NONE;

bool is_mouse_message(uint32_t message) {
    switch (message) {
        case WN_MOUSE_MOVE:
        case WN_BUTTON_DOWN:
        case WN_BUTTON_UP:
        case WN_WHEEL: return true;
        default: return false;
    }
}

bool contains(const platform::Window& window, int32_t x, int32_t y) {
    return x >= window.x && x < window.x + window.width && y >= window.y &&
           y < window.y + window.height;
}

// The deepest visible window at x, y of `parent`'s coordinates, topmost
// sibling first; `parent` itself when no child is there.
platform::Window* window_at(platform::Window* parent, int32_t x, int32_t y) {
    for (platform::Window* child = platform::find_window(parent->last_child); child != nullptr;
         child = platform::find_window(child->below)) {
        if ((child->style & WN_STYLE_VISIBLE) != 0 && !child->dying && contains(*child, x, y))
            return window_at(child, x - child->x, y - child->y);
    }
    return parent;
}

}  // namespace

void platform::reset_mouse() { g_captured = WINDOW_NONE; }

extern "C" PLATFORM_API MessageResult errtxt_send_mouse(uint32_t message, int32_t column,
                                                        int32_t row, MessageParam flags) {
    message &= 0xFFFFu;
    if (!is_mouse_message(message)) return 0;
    // Desktop coordinates: origin lower left.
    const int32_t x = column;
    const int32_t y = static_cast<int32_t>(platform::surface_rows()) - 1 - row;
    platform::Window* target = platform::find_window(g_captured);
    if (target == nullptr) {
        g_captured = WINDOW_NONE;
        platform::Window* desktop = platform::desktop_window();
        if (!contains(*desktop, x, y)) return 0;
        target = window_at(desktop, x, y);
    }
    if (message == WN_BUTTON_DOWN) g_captured = target->handle;
    if (message == WN_BUTTON_UP) g_captured = WINDOW_NONE;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    platform::window_origin(target, &origin_x, &origin_y);
    return send_message(target->handle, message, MOUSE_POINT(x - origin_x, y - origin_y), flags);
}
