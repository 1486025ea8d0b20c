/* The mouse's way to a window (send_mouse, window_host.h): which window
 * holds the button while it is down. Internal. */
#ifndef ERRTXT_PLATFORM_MOUSE_INPUT_H
#define ERRTXT_PLATFORM_MOUSE_INPUT_H

namespace platform {

/* No window holds the button (the reset of the window system). */
void reset_mouse();

}  // namespace platform

#endif
