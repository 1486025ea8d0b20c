// A help viewer window whose answers a test sets: for the failure paths of
// the join, where the real help viewer window would answer correctly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/help_viewer.h"
#include "platform/window_system.h"

namespace viewport_test {

struct ScriptedHelpViewer {
    // Answer to HV_SET_OBJECT_COMM_WINDOW.
    WindowHandle previous = 0;
    // Answer to HV_QUERY with selector 8; `answer_frame` answers the window
    // last named by HV_SET_OBJECT_COMM_WINDOW instead.
    bool answer_frame = true;
    WindowHandle current = 0;
    // HV_SET_OBJECT_COMM_WINDOW's param1, each time.
    std::vector<WindowHandle> offered;

    static ScriptedHelpViewer& instance() {
        static ScriptedHelpViewer viewer;
        return viewer;
    }

    // Registers the class (again, after a platform_reset) and creates the
    // window on the desktop, answering as set above.
    static WindowHandle create() {
        instance() = ScriptedHelpViewer();
        register_window_class(0, "TEST_SCRIPTED_HELP_VIEWER", &procedure, 0, 0);
        return create_child_window(WINDOW_DESKTOP, "TEST_SCRIPTED_HELP_VIEWER", nullptr,
                                   WN_STYLE_VISIBLE, 0, 0, 80, 24, WINDOW_NONE, WINDOW_TOP, 1,
                                   nullptr, nullptr);
    }

private:
    static MessageResult procedure(WindowHandle window, std::uint32_t message, MessageParam param1,
                                   MessageParam param2) {
        ScriptedHelpViewer& self = instance();
        switch (message & 0xFFFF) {
            case HV_SET_OBJECT_COMM_WINDOW:
                self.offered.push_back(static_cast<WindowHandle>(param1));
                if (self.answer_frame) self.current = static_cast<WindowHandle>(param1);
                return self.previous;
            case HV_QUERY: return (param1 >> 16) == HV_QUERY_OBJECT_COMM_WINDOW ? self.current : 0;
            default: return default_window_procedure(window, message, param1, param2);
        }
    }
};

}  // namespace viewport_test
