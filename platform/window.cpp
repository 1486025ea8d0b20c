#include "platform/window.h"

#include <string>

#include "platform/call_trace.h"

#include <cstring>

#include "platform/focus.h"
#include "platform/handle_table.h"
#include "platform/system_classes.h"
#include "platform/test_faults.h"
#include "platform/window_host.h"
#include "text/escape.h"

namespace platform {

namespace {

HandleTable<Window, WINDOW_TABLE_CAPACITY> g_windows;

}  // namespace

Window* find_window(WindowHandle handle) {
    ensure_window_system_started();
    return g_windows.lookup(handle);
}

Window* desktop_window() { return find_window(WINDOW_DESKTOP); }

// The desktop is made once, before anything else, in its fixed slot.
Window* make_desktop() {
    const uint32_t handle = g_windows.acquire_fixed(WINDOW_DESKTOP);
    if (handle == 0) {
        return g_windows.lookup(WINDOW_DESKTOP);
    }
    Window* w = g_windows.lookup(handle);
    w->handle = handle;
    return w;
}

Window* allocate_window() {
    const uint32_t handle = g_windows.acquire();
    if (handle == 0) {
        return nullptr;
    }
    Window* w = g_windows.lookup(handle);
    w->handle = handle;
    return w;
}

void release_window(Window* window) {
    drop_focus_if(window->handle);
    g_windows.release(window->handle);
}

void link_window(Window* window, Window* parent, WindowHandle insert_behind) {
    window->parent = parent->handle;
    Window* sibling = insert_behind == WINDOW_TOP ? nullptr : find_window(insert_behind);
    if (sibling == nullptr || sibling->parent != parent->handle || sibling == window) {
        // At the top of the z-order: the last child.
        window->below = parent->last_child;
        window->above = 0;
        if (Window* top = find_window(parent->last_child)) {
            top->above = window->handle;
        } else {
            parent->first_child = window->handle;
        }
        parent->last_child = window->handle;
        return;
    }
    // Just under the sibling named.
    window->above = sibling->handle;
    window->below = sibling->below;
    if (Window* under = find_window(sibling->below)) {
        under->above = window->handle;
    } else {
        parent->first_child = window->handle;
    }
    sibling->below = window->handle;
}

void unlink_window(Window* window) {
    Window* parent = find_window(window->parent);
    Window* under = find_window(window->below);
    Window* over = find_window(window->above);
    if (under != nullptr) {
        under->above = window->above;
    } else if (parent != nullptr) {
        parent->first_child = window->above;
    }
    if (over != nullptr) {
        over->below = window->below;
    } else if (parent != nullptr) {
        parent->last_child = window->below;
    }
    window->below = 0;
    window->above = 0;
    window->parent = 0;
}

Window* next_in_tree(const Window* window, const Window* root) {
    if (Window* child = find_window(window->first_child)) {
        return child;
    }
    for (const Window* w = window; w != nullptr && w != root; w = find_window(w->parent)) {
        if (Window* over = find_window(w->above)) {
            return over;
        }
    }
    return nullptr;
}

bool is_within(const Window* window, const Window* ancestor) {
    for (const Window* w = window; w != nullptr; w = find_window(w->parent)) {
        if (w == ancestor) {
            return true;
        }
    }
    return false;
}

bool window_is_visible(const Window* window) {
    for (const Window* w = window; w != nullptr; w = find_window(w->parent)) {
        if (w->handle != WINDOW_DESKTOP && (w->style & WN_STYLE_VISIBLE) == 0) {
            return false;
        }
    }
    return window != nullptr;
}

void window_origin(const Window* window, int32_t* x, int32_t* y) {
    int32_t ox = 0;
    int32_t oy = 0;
    for (const Window* w = window; w != nullptr; w = find_window(w->parent)) {
        ox += w->x;
        oy += w->y;
    }
    *x = ox;
    *y = oy;
}

void release_subtree(Window* window) {
    // Children first, so that no freed window is left with links into the tree.
    while (Window* child = find_window(window->first_child)) {
        release_subtree(child);
    }
    unlink_window(window);
    release_window(window);
}

uint32_t live_window_count() { return g_windows.used_count(); }

bool store_reserved_word(Window* window, int32_t offset, uint32_t value) {
    if (offset < 0 || static_cast<uint32_t>(offset) + 4 > window->reserved_size) {
        return false;
    }
    std::memcpy(window->reserved + offset, &value, sizeof value);
    return true;
}

void set_window_text(Window* window, const char* text) {
    std::memset(window->text, 0, sizeof window->text);
    if (text != nullptr) {
        std::strncpy(window->text, text, sizeof window->text - 1);
    }
}

}  // namespace platform

using platform::find_window;
using platform::Window;

extern "C" {

PLATFORM_API uint32_t errtxt_query_reserved_word(WindowHandle window, int32_t offset) {
    const Window* w = find_window(window);
    if (w == nullptr || offset < 0 || static_cast<uint32_t>(offset) + 4 > w->reserved_size) {
        return 0;
    }
    uint32_t value = 0;
    std::memcpy(&value, w->reserved + offset, sizeof value);
    return value;
}

PLATFORM_API uint32_t errtxt_set_reserved_word(WindowHandle window, int32_t offset,
                                               uint32_t value) {
    return platform::traced_call(
        [&] {
            return "set_reserved_word(" + text::hex_number(window) + ", " + std::to_string(offset) +
                   ", " + text::hex_number(value) + ")";
        },
        [&]() -> uint32_t {
            platform::ensure_window_system_started();
            if (platform::take_fault(FAULT_RESERVED_WORD_STORE)) {
                return 0;
            }
            Window* w = find_window(window);
            return w != nullptr && platform::store_reserved_word(w, offset, value) ? 1 : 0;
        },
        platform::done_or_failed);
}

PLATFORM_API WindowHandle errtxt_query_parent_window(WindowHandle window, int32_t relation) {
    const Window* w = find_window(window);
    if (w == nullptr) {
        return WINDOW_NONE;
    }
    switch (relation) {
        case WINDOW_RELATION_PARENT: return w->parent;
        case WINDOW_RELATION_OWNER:
            // An owner that has gone since is no owner.
            return find_window(w->owner) != nullptr ? w->owner : WINDOW_NONE;
        default: return WINDOW_NONE;
    }
}

PLATFORM_API uint32_t errtxt_query_window_rectangle(WindowHandle window, WindowRectangle* out) {
    const Window* w = find_window(window);
    if (w == nullptr || out == nullptr) {
        return 0;
    }
    *out = WindowRectangle{0, 0, w->width, w->height};
    return 1;
}

PLATFORM_API uint32_t errtxt_query_window_position(WindowHandle window, WindowRectangle* out) {
    const Window* w = find_window(window);
    if (w == nullptr || out == nullptr) {
        return 0;
    }
    *out = WindowRectangle{w->x, w->y, w->x + w->width, w->y + w->height};
    return 1;
}

PLATFORM_API uint32_t errtxt_is_window(WindowHandle window) {
    return find_window(window) != nullptr ? 1 : 0;
}

PLATFORM_API uint32_t errtxt_is_window_visible(WindowHandle window) {
    return platform::window_is_visible(find_window(window)) ? 1 : 0;
}

PLATFORM_API uint32_t errtxt_query_window_id(WindowHandle window) {
    const Window* w = find_window(window);
    return w != nullptr ? w->id : 0;
}

PLATFORM_API uint32_t errtxt_query_window_style(WindowHandle window) {
    const Window* w = find_window(window);
    return w != nullptr ? w->style : 0;
}

PLATFORM_API const char* errtxt_query_window_class(WindowHandle window) {
    const Window* w = find_window(window);
    return w != nullptr ? w->class_name : nullptr;
}

PLATFORM_API WindowHandle errtxt_query_first_child(WindowHandle window) {
    const Window* w = find_window(window);
    return w != nullptr ? w->first_child : WINDOW_NONE;
}

PLATFORM_API WindowHandle errtxt_query_next_sibling(WindowHandle window) {
    const Window* w = find_window(window);
    return w != nullptr ? w->above : WINDOW_NONE;
}

}  // extern "C"
