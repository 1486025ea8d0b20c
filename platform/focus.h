/* The input focus: one window of the thread at a time, or none. Internal. */
#ifndef ERRTXT_PLATFORM_FOCUS_H
#define ERRTXT_PLATFORM_FOCUS_H

#include "platform/window_system.h"

namespace platform {

/* A window that dies takes the focus with it, without messages. */
void drop_focus_if(WindowHandle window);

void reset_focus();

}  // namespace platform

#endif
