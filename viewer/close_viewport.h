// The close steps on WN_CLOSE.
#pragma once

#include "platform/window_system.h"

// Destroys the frame of the client window `window`, and with it the client
// window and its edit control (the client's WN_DESTROY, the leave of the
// object communication chain, runs inside), then closes the stream in
// errorFile if one is open.
void close_viewport(WindowHandle window);
