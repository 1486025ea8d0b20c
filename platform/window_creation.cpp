#include "platform/window_creation.h"

#include <string>

#include "platform/call_trace.h"

#include <algorithm>

#include "platform/system_classes.h"
#include "platform/test_faults.h"
#include "platform/window_host.h"
#include "text/escape.h"

namespace platform {

Window* make_window(Window* parent, const WindowRequest& request) {
    if (parent == nullptr || parent->dying || request.window_class == nullptr) {
        return nullptr;
    }
    Window* w = allocate_window();
    if (w == nullptr) {
        return nullptr;
    }
    const WindowClass& c = *request.window_class;
    w->class_name = c.name;
    w->procedure = c.procedure;
    w->class_style = c.style;
    w->reserved_size = c.reserved_bytes;
    w->style = request.style;
    w->id = request.id;
    w->x = request.x;
    w->y = request.y;
    w->width = std::max<int32_t>(0, std::min<int32_t>(request.width, 0xFFFF));
    w->height = std::max<int32_t>(0, std::min<int32_t>(request.height, 0xFFFF));
    w->owner = find_window(request.owner) != nullptr ? request.owner : WINDOW_NONE;
    w->needs_paint = true;
    set_window_text(w, request.text);
    link_window(w, parent, request.insert_behind);
    return w;
}

WindowHandle finish_creation(WindowHandle window, MessageParam param1, MessageParam param2) {
    const MessageResult answer = send_message(window, WN_CREATE, param1, param2);
    Window* w = find_window(window);
    if (w == nullptr) {
        return WINDOW_NONE;  // destroyed during its own WN_CREATE
    }
    if (answer != 0 && !w->dying) {
        // Its children were made properly and are destroyed properly.
        while (find_window(w->first_child) != nullptr) {
            const WindowHandle child = w->first_child;
            destroy_window(child);
            w = find_window(window);
            if (w == nullptr) {
                return WINDOW_NONE;
            }
            if (find_window(child) != nullptr) {
                break;  // refused (being destroyed already): freed below
            }
        }
        release_subtree(w);
        return WINDOW_NONE;
    }
    if (answer != 0) {
        // Destruction of an ancestor has begun and will free it.
        return WINDOW_NONE;
    }
    // It was marked for painting when made; windows over it overlap it and
    // are painted again with it.
    w->created = true;
    return window;
}

}  // namespace platform

extern "C" PLATFORM_API WindowHandle errtxt_create_child_window(
    WindowHandle parent, const char* window_class, const char* text, uint32_t style, int32_t x,
    int32_t y, int32_t width, int32_t height, WindowHandle owner, WindowHandle insert_behind,
    uint32_t id, const void* control_data, const void* presentation_parameters) {
    return platform::traced_call(
        [&] {
            return "create_child_window(" + text::hex_number(parent) + ", " +
                   platform::class_text(window_class) + ", " + platform::quoted_text(text) + ", " +
                   text::hex_number(style) + ", " + std::to_string(x) + ", " + std::to_string(y) +
                   ", " + std::to_string(width) + ", " + std::to_string(height) + ", id " +
                   std::to_string(id) + ")";
        },
        [&]() -> WindowHandle {
            platform::ensure_window_system_started();
            if (platform::take_fault(FAULT_CHILD_WINDOW_CREATION)) {
                return WINDOW_NONE;
            }
            platform::WindowRequest request;
            request.window_class = platform::find_window_class(window_class);
            request.text = text;
            request.style = style;
            request.x = x;
            request.y = y;
            request.width = width;
            request.height = height;
            request.owner = owner;
            request.insert_behind = insert_behind;
            request.id = id;
            platform::Window* w = platform::make_window(platform::find_window(parent), request);
            if (w == nullptr) {
                return WINDOW_NONE;
            }
            // WN_CREATE carries the control data in p1 and the presentation
            // parameters in p2.
            return platform::finish_creation(
                w->handle, reinterpret_cast<MessageParam>(control_data),
                reinterpret_cast<MessageParam>(presentation_parameters));
        },
        [](WindowHandle window) { return text::hex_number(window); });
}
