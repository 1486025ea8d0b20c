#include "viewer/comm_chain.h"

#include "platform/help_viewer.h"
#include "state/module_interface.h"
#include "state/module_state.h"
#include "state/report_error.h"

namespace {

WindowHandle as_window(MessageParam value) { return static_cast<WindowHandle>(value); }

}  // namespace

void update_comm_chain(WindowHandle window, MessageParam replacement, MessageParam leaving) {
    ModuleState& state = module_state;
    const WindowHandle predecessor = query_reserved_word(window, PREDECESSOR_OFFSET);
    state.previousCommWindow = predecessor;

    // Compared before the test for 0: a member without predecessor takes
    // the replacement of an update whose leaving window is 0.
    if (as_window(leaving) == predecessor) {
        state.previousCommWindow = as_window(replacement);
        if (set_reserved_word(state.clientWindow, PREDECESSOR_OFFSET, as_window(replacement)) == 0)
            report_error(TEXT_CANNOT_SAVE_HANDLE);
        return;
    }
    if (predecessor != WINDOW_NONE)
        send_message(predecessor, HV_UPDATE_OBJECT_COMM_CHAIN, replacement, leaving);
}

void leave_comm_chain(WindowHandle window) {
    ModuleState& state = module_state;
    state.previousCommWindow = query_reserved_word(window, PREDECESSOR_OFFSET);
    // Asked of the client window itself, not of the viewport's parent: the
    // answer is whatever default processing gives.
    state.currentCommWindow = as_window(send_message(window, HV_QUERY, QUERY_COMM_WINDOW_PARAM, 0));
    const WindowHandle frame = query_parent_window(window, WINDOW_RELATION_PARENT);
    send_message(state.currentCommWindow, HV_UPDATE_OBJECT_COMM_CHAIN, state.previousCommWindow,
                 frame);
}
