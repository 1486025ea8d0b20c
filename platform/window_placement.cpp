// Placing windows: size, position, z-order and visibility.
#include <algorithm>

#include <string>

#include "platform/call_trace.h"
#include "platform/painting.h"
#include "platform/window.h"
#include "platform/window_host.h"
#include "text/escape.h"

namespace platform {

namespace {

// WN_SIZE carries each side in 16 bits.
int32_t clamp_side(int32_t side) { return std::clamp<int32_t>(side, 0, 0xFFFF); }

}  // namespace

void resize_window(Window* window, int32_t width, int32_t height) {
    const int32_t old_width = window->width;
    const int32_t old_height = window->height;
    window->width = clamp_side(width);
    window->height = clamp_side(height);
    if (window->width == old_width && window->height == old_height) {
        return;
    }
    if (Window* parent = find_window(window->parent)) {
        invalidate_subtree(parent);
    } else {
        invalidate_subtree(window);
    }
    send_message(window->handle, WN_SIZE, pack_size(old_width, old_height),
                 pack_size(window->width, window->height));
}

}  // namespace platform

using platform::find_window;
using platform::Window;

extern "C" {

PLATFORM_API uint32_t errtxt_set_window_size(WindowHandle window, WindowHandle insert_behind,
                                             int32_t x, int32_t y, int32_t width, int32_t height,
                                             uint32_t flags) {
    return platform::traced_call(
        [&] {
            return "set_window_size(" + text::hex_number(window) + ", " +
                   text::hex_number(insert_behind) + ", " + std::to_string(x) + ", " +
                   std::to_string(y) + ", " + std::to_string(width) + ", " +
                   std::to_string(height) + ", " + text::hex_number(flags) + ")";
        },
        [&]() -> uint32_t {
            Window* w = find_window(window);
            // The desktop follows the surface (set_surface_size), nothing else.
            if (w == nullptr || window == WINDOW_DESKTOP) {
                return 0;
            }
            Window* parent = find_window(w->parent);
            const bool was_visible = platform::window_is_visible(w);
            bool changed = false;
            if ((flags & WINDOW_POS_ZORDER) != 0 && parent != nullptr && insert_behind != window) {
                platform::unlink_window(w);
                platform::link_window(w, parent, insert_behind);
                changed = true;
            }
            if ((flags & WINDOW_POS_MOVE) != 0 && (w->x != x || w->y != y)) {
                w->x = x;
                w->y = y;
                changed = true;
            }
            if ((flags & WINDOW_POS_SHOW) != 0 && (w->style & WN_STYLE_VISIBLE) == 0) {
                w->style |= WN_STYLE_VISIBLE;
                changed = true;
            }
            if ((flags & WINDOW_POS_HIDE) != 0 && (w->style & WN_STYLE_VISIBLE) != 0) {
                w->style &= ~WN_STYLE_VISIBLE;
                changed = true;
            }
            // What the window covered and what it covers now are drawn again, from
            // its parent down.
            if (changed && parent != nullptr && (was_visible || platform::window_is_visible(w))) {
                platform::invalidate_subtree(parent);
            }
            if ((flags & WINDOW_POS_SIZE) != 0) {
                platform::resize_window(w, width, height);
            }
            return 1;
        },
        platform::done_or_failed);
}

PLATFORM_API uint32_t errtxt_show_window(WindowHandle window, uint32_t visible) {
    return set_window_size(window, WINDOW_TOP, 0, 0, 0, 0,
                           visible != 0 ? WINDOW_POS_SHOW : WINDOW_POS_HIDE);
}

}  // extern "C"
