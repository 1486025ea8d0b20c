// The viewport's place in the help viewer's chain of object communication
// windows: the update and the leave. (The join is part of ZORMain.)
#pragma once

#include "platform/window_system.h"

// HV_UPDATE_OBJECT_COMM_CHAIN with the replacement `replacement` and the
// leaving window `leaving`, received by `window`. Reads the predecessor p
// from the window's reserved memory into previousCommWindow. When `leaving`
// equals p (also when both are 0), takes `replacement` as the predecessor,
// storing it in clientWindow's reserved memory (a failed store shows "Can
// not save handle into reserved memory"), and the update goes no further.
// Otherwise passes the update on, unchanged, to p when p is not 0.
void update_comm_chain(WindowHandle window, MessageParam replacement, MessageParam leaving);

// WN_DESTROY of the client window `window`: sends HV_UPDATE_OBJECT_COMM_CHAIN
// with the predecessor read from the reserved memory as the replacement and
// the frame (the window's parent) as the leaving window, to the window that
// default processing names as the current object communication window when
// the client asks itself with HV_QUERY. Tests no result, reports nothing.
void leave_comm_chain(WindowHandle window);
