#include "platform/frame_window.h"

#include <string>

#include "platform/call_trace.h"
#include "platform/help_viewer.h"
#include "platform/system_classes.h"
#include "platform/window.h"
#include "platform/window_creation.h"
#include "platform/window_host.h"
#include "text/escape.h"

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

// The frame, child of `parent`, through its WN_CREATE; WINDOW_NONE when it
// cannot be made or its creation fails.
WindowHandle make_frame(WindowHandle parent, uint32_t style, const char* title) {
    WindowRequest request;
    request.window_class = find_window_class(FRAME_CLASS);
    request.text = title;
    request.style = style;
    Window* frame = make_window(find_window(parent), request);
    if (frame == nullptr) {
        return WINDOW_NONE;
    }
    const WindowHandle handle = finish_creation(frame->handle, 0, 0);
    return find_window(handle) != nullptr ? handle : WINDOW_NONE;
}

// The client of class `kind` inside the frame, covering it, through its
// WN_CREATE. A client that cannot be made or fails its creation takes its
// frame with it: the frame was only its holder and is freed without
// messages. Answers the client, or WINDOW_NONE when no frame is left with it.
WindowHandle make_client(WindowHandle frame_handle, const WindowClass* kind, uint32_t style) {
    Window* frame = find_window(frame_handle);
    if (frame == nullptr) {
        return WINDOW_NONE;
    }
    // The client shows with its frame: it is visible itself, so the frame's
    // visibility alone decides.
    WindowRequest request;
    request.window_class = kind;
    request.style = style | WN_STYLE_VISIBLE;
    request.width = frame->width;
    request.height = frame->height;
    request.owner = frame_handle;
    Window* client = make_window(frame, request);
    if (client == nullptr) {
        release_subtree(frame);
        return WINDOW_NONE;
    }
    // The frame knows its client before the client's WN_CREATE, so that
    // messages to the frame during it already reach the client.
    const WindowHandle client_handle = client->handle;
    store_reserved_word(frame, 0, client_handle);
    const WindowHandle made = finish_creation(client_handle, 0, 0);
    // WN_CREATE may have destroyed the frame: look it up again.
    frame = find_window(frame_handle);
    if (made == WINDOW_NONE) {
        if (frame != nullptr && !frame->dying) {
            release_subtree(frame);
        }
        return WINDOW_NONE;
    }
    return frame != nullptr ? made : WINDOW_NONE;
}

// No frame controls are drawn: a title bar, a border or menus asked for by
// creation flags other than 0 are not made, and the client covers the frame
// all the same. Resources are not used.
WindowHandle create_frame_window(WindowHandle parent, uint32_t frame_style,
                                 const char* client_class, const char* title, uint32_t client_style,
                                 WindowHandle* client_out) {
    ensure_window_system_started();
    if (client_out != nullptr) {
        *client_out = WINDOW_NONE;
    }
    const WindowClass* client_kind = find_window_class(client_class);
    if (client_kind == nullptr) {
        return WINDOW_NONE;
    }
    const WindowHandle frame = make_frame(parent, frame_style, title);
    if (frame == WINDOW_NONE) {
        return WINDOW_NONE;
    }
    const WindowHandle client = make_client(frame, client_kind, client_style);
    if (client == WINDOW_NONE) {
        return WINDOW_NONE;
    }
    if (client_out != nullptr) {
        *client_out = client;
    }
    return frame;
}

std::string call_text(WindowHandle parent, uint32_t frame_style, const uint32_t* creation_flags,
                      const char* client_class, const char* title) {
    return "create_frame_window(" + text::hex_number(parent) + ", " +
           text::hex_number(frame_style) + ", flags " +
           (creation_flags != nullptr ? text::hex_number(*creation_flags) : std::string("NULL")) +
           ", " + class_text(client_class) + ", " + quoted_text(title) + ")";
}

std::string answer_text(WindowHandle frame, const WindowHandle* client_out) {
    return text::hex_number(frame) +
           (client_out != nullptr ? ", client " + text::hex_number(*client_out) : std::string());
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
    (void)resource_module;
    (void)resource_id;
    return platform::traced_call(
        [&] {
            return platform::call_text(parent, frame_style, creation_flags, client_class, title);
        },
        [&] {
            return platform::create_frame_window(parent, frame_style, client_class, title,
                                                 client_style, client_out);
        },
        [&](WindowHandle frame) { return platform::answer_text(frame, client_out); });
}
