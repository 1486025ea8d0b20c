#include "platform/frame_window.h"

#include <string>

#include "platform/call_trace.h"
#include "platform/help_viewer.h"
#include "platform/system_classes.h"
#include "platform/window.h"
#include "platform/window_creation.h"
#include "platform/window_host.h"

namespace platform {

namespace {

WindowHandle client_of(WindowHandle frame) {
    const WindowHandle client = query_reserved_word(frame, 0);
    return find_window(client) != nullptr ? client : WINDOW_NONE;
}

void paint_frame(WindowHandle frame) {
    WindowRectangle area;
    const PresentationSpace space = begin_paint(frame, 0, &area);
    fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
    end_paint(space);
}

}  // namespace

MessageResult frame_window_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                     MessageParam param2) {
    switch (message & 0xFFFFu) {
        case WN_SIZE: {
            // Without frame controls the client covers the whole frame.
            const WindowHandle client = client_of(window);
            const uint32_t size = static_cast<uint32_t>(param2);
            if (client != WINDOW_NONE) {
                set_window_size(client, WINDOW_TOP, 0, 0, static_cast<int32_t>(size & 0xFFFFu),
                                static_cast<int32_t>(size >> 16),
                                WINDOW_POS_SIZE | WINDOW_POS_MOVE);
            }
            return 0;
        }
        case WN_SETFOCUS:
            // A frame that gains the focus hands it to its client.
            if ((param1 & 0xFFFFu) != 0) {
                if (const WindowHandle client = client_of(window)) {
                    set_focus(WINDOW_DESKTOP, client);
                }
            }
            return 0;
        case WN_CLOSE:
        case HV_UPDATE_OBJECT_COMM_CHAIN:
            // The client decides; its answer is the frame's.
            if (const WindowHandle client = client_of(window)) {
                return send_message(client, message, param1, param2);
            }
            return 0;
        case HV_QUERY: {
            const Window* w = find_window(window);
            return w != nullptr ? send_message(w->parent, message, param1, param2) : 0;
        }
        case WN_PAINT: paint_frame(window); return 0;
        default: return default_window_procedure(window, message, param1, param2);
    }
}

}  // namespace platform

extern "C" PLATFORM_API WindowHandle errtxt_create_frame_window(
    WindowHandle parent, uint32_t frame_style, uint32_t* creation_flags, const char* client_class,
    const char* title, uint32_t client_style, uint32_t resource_module, uint32_t resource_id,
    WindowHandle* client_out) {
    return platform::traced_call(
        [&] {
            return "create_frame_window(" + platform::hex_text(parent) + ", " +
                   platform::hex_text(frame_style) + ", flags " +
                   (creation_flags != nullptr ? platform::hex_text(*creation_flags)
                                              : std::string("NULL")) +
                   ", " + platform::class_text(client_class) + ", " + platform::quoted_text(title) +
                   ")";
        },
        [&]() -> WindowHandle {
            // No frame controls are drawn: a title bar, a border or menus asked for
            // by creation flags other than 0 are not made, and the client covers the
            // frame all the same. Resources are not used.
            (void)creation_flags;
            (void)resource_module;
            (void)resource_id;
            platform::ensure_window_system_started();
            if (client_out != nullptr) {
                *client_out = WINDOW_NONE;
            }
            const platform::WindowClass* client_kind = platform::find_window_class(client_class);
            if (client_kind == nullptr) {
                return WINDOW_NONE;
            }
            platform::WindowRequest frame_request;
            frame_request.window_class = platform::find_window_class(FRAME_CLASS);
            frame_request.text = title;
            frame_request.style = frame_style;
            platform::Window* frame =
                platform::make_window(platform::find_window(parent), frame_request);
            if (frame == nullptr) {
                return WINDOW_NONE;
            }
            const WindowHandle frame_handle = platform::finish_creation(frame->handle, 0, 0);
            frame = platform::find_window(frame_handle);
            if (frame == nullptr) {
                return WINDOW_NONE;
            }
            // The client shows with its frame: it is visible itself, so the frame's
            // visibility alone decides.
            platform::WindowRequest client_request;
            client_request.window_class = client_kind;
            client_request.style = client_style | WN_STYLE_VISIBLE;
            client_request.width = frame->width;
            client_request.height = frame->height;
            client_request.owner = frame_handle;
            platform::Window* client = platform::make_window(frame, client_request);
            if (client == nullptr) {
                platform::release_subtree(frame);
                return WINDOW_NONE;
            }
            // The frame knows its client before the client's WN_CREATE, so that
            // messages to the frame during it already reach the client.
            const WindowHandle client_handle = client->handle;
            platform::store_reserved_word(frame, 0, client_handle);
            const WindowHandle made = platform::finish_creation(client_handle, 0, 0);
            frame = platform::find_window(frame_handle);
            if (made == WINDOW_NONE) {
                // A failed client takes its frame with it; the frame was only a
                // holder of the client and is freed without messages.
                if (frame != nullptr && !frame->dying) {
                    platform::release_subtree(frame);
                }
                return WINDOW_NONE;
            }
            if (frame == nullptr) {
                return WINDOW_NONE;
            }
            if (client_out != nullptr) {
                *client_out = made;
            }
            return frame_handle;
        },
        [&](WindowHandle frame) {
            return platform::hex_text(frame) + (client_out != nullptr
                                                    ? ", client " + platform::hex_text(*client_out)
                                                    : std::string());
        });
}
