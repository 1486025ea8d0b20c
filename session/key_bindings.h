// The viewer's keys, as a person used to less expects them: what a
// character or a named key (session/viewer_event.h) asks the session to do.
// The same bindings serve every front end.
#pragma once

#include <cstdint>

#include "session/viewer_action.h"
#include "session/viewer_event.h"

// The action an event asks for: a COMMAND its own, a bound character or key
// its binding, END closes, RESIZE resizes, IGNORED and MOUSE nothing (the
// session hands the mouse to the window system itself); anything else
// UNKNOWN.
ViewerAction viewer_action(const ViewerEvent& event);

// The count digit an event types (5j: five lines down), or -1.
int count_digit(const ViewerEvent& event);

// Whether the event closes a message box: Enter, Space, Esc or Ctrl-C (and
// the end of the input, so that a box never waits forever).
bool closes_message_box(const ViewerEvent& event);

// The VIRTUAL_KEY_ code that an action sends to the edit control as WN_KEY,
// 0 for an action that sends none.
std::uint32_t virtual_key_for(ViewerAction action);
