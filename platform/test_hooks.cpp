// The test hooks: armed faults and the reset of the whole window system.
#include "platform/test_hooks.h"

#include "platform/display_encoding.h"
#include "platform/edit_control.h"
#include "platform/focus.h"
#include "platform/help_viewer_window.h"
#include "platform/message_dispatch.h"
#include "platform/message_queue.h"
#include "platform/mouse_input.h"
#include "platform/painting.h"
#include "platform/presenter.h"
#include "platform/search_path_answers.h"
#include "platform/surface.h"
#include "platform/system_classes.h"
#include "platform/test_faults.h"
#include "platform/window.h"
#include "platform/window_host.h"

namespace platform {

namespace {

constexpr uint32_t FAULT_KIND_COUNT = 4;  // faults are numbered from 1
bool g_armed[FAULT_KIND_COUNT] = {};

}  // namespace

bool take_fault(uint32_t fault) {
    if (fault == 0 || fault >= FAULT_KIND_COUNT || !g_armed[fault]) {
        return false;
    }
    g_armed[fault] = false;
    return true;
}

namespace {

void arm_fault(uint32_t fault) {
    if (fault != 0 && fault < FAULT_KIND_COUNT) {
        g_armed[fault] = true;
    }
}

void reset_window_system() {
    platform::ensure_window_system_started();
    platform::Window* desktop = platform::desktop_window();
    // Every window but the desktop goes, without messages.
    while (platform::Window* child = platform::find_window(desktop->first_child)) {
        platform::release_subtree(child);
    }
    reset_edit_controls();
    platform::reset_help_viewer_windows();
    platform::reset_window_classes();
    platform::register_system_classes();
    platform::reset_message_queue();
    platform::reset_message_dispatch();
    platform::reset_focus();
    platform::reset_mouse();
    platform::reset_painting();
    platform::reset_display_encoding();
    reset_presenter();
    platform::reset_search_path_answers();
    for (bool& armed : platform::g_armed) {
        armed = false;
    }
    platform::resize_surface(platform::SURFACE_DEFAULT_COLUMNS, platform::SURFACE_DEFAULT_ROWS);
    desktop->width = static_cast<int32_t>(platform::SURFACE_DEFAULT_COLUMNS);
    desktop->height = static_cast<int32_t>(platform::SURFACE_DEFAULT_ROWS);
    const platform::WindowClass* desktop_class = platform::find_window_class(DESKTOP_CLASS);
    desktop->class_name = desktop_class->name;
    desktop->procedure = desktop_class->procedure;
    desktop->needs_paint = true;
}

constexpr ErrtxtTestHooks TEST_HOOKS = {arm_fault, reset_window_system};

}  // namespace

}  // namespace platform

extern "C" PLATFORM_API const ErrtxtTestHooks* errtxt_internal_test_hooks(void) {
    return &platform::TEST_HOOKS;
}
