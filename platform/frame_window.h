/* The frame window class: a window that holds a client window covering it.
 * Internal. */
#ifndef ERRTXT_PLATFORM_FRAME_WINDOW_H
#define ERRTXT_PLATFORM_FRAME_WINDOW_H

#include <cstdint>

#include "platform/window_system.h"

namespace platform {

/* Bytes of a frame's reserved memory: the word at 0 holds its client. */
constexpr uint32_t FRAME_RESERVED_BYTES = 4;

MessageResult frame_window_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                     MessageParam param2);

}  // namespace platform

#endif
