// The second level of the client window's dispatch.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Handles WN_SIZE (the edit control takes the client's new size, width in
// the low and height in the high 16 bits of param2), WN_SETFOCUS (posts
// WN_FOCUS_EDITOR to the window when the low 16 bits of param1 are not 0)
// and WN_FOCUS_EDITOR (the edit control gets the focus), each answering 0.
// Every other message goes to default_window_procedure with its number cut
// to the low 16 bits, and that answer is returned unchanged.
MessageResult default_client_procedure(WindowHandle window, std::uint32_t message,
                                       MessageParam param1, MessageParam param2);
