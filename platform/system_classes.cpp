#include "platform/system_classes.h"

#include "platform/edit_control.h"
#include "platform/frame_window.h"
#include "platform/help_viewer_window.h"
#include "platform/message_box.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "platform/window_host.h"

namespace platform {

namespace {

bool g_started = false;

// The desktop paints the background wherever no window covers it.
MessageResult desktop_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                MessageParam param2) {
    if ((message & 0xFFFFu) == WN_PAINT) {
        WindowRectangle area;
        const PresentationSpace space = begin_paint(window, 0, &area);
        fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
        end_paint(space);
        return 0;
    }
    return default_window_procedure(window, message, param1, param2);
}

}  // namespace

void register_system_classes() {
    register_class(DESKTOP_CLASS, desktop_procedure, 0, 0, true);
    register_class(FRAME_CLASS, frame_window_procedure, 0, FRAME_RESERVED_BYTES, true);
    register_class(MESSAGE_BOX_CLASS, message_box_procedure, 0, MESSAGE_BOX_RESERVED_BYTES, true);
    register_class(HELP_VIEWER_CLASS, help_viewer_window_procedure, CLASS_STYLE_SIZE_REDRAW,
                   HELP_VIEWER_RESERVED_BYTES, true);
    register_class(ED_CLASS, edit_control_procedure, 0, 0, true);
}

void ensure_window_system_started() {
    if (g_started) {
        return;
    }
    g_started = true;
    register_system_classes();
    resize_surface(SURFACE_DEFAULT_COLUMNS, SURFACE_DEFAULT_ROWS);
    Window* desktop = make_desktop();
    const WindowClass* desktop_class = find_window_class(DESKTOP_CLASS);
    desktop->class_name = desktop_class->name;
    desktop->procedure = desktop_class->procedure;
    desktop->style = WN_STYLE_VISIBLE;
    desktop->width = static_cast<int32_t>(SURFACE_DEFAULT_COLUMNS);
    desktop->height = static_cast<int32_t>(SURFACE_DEFAULT_ROWS);
    desktop->created = true;
    desktop->needs_paint = true;
}

}  // namespace platform
