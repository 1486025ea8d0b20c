/* The multi-line edit control (the system class ED_CLASS): its window
 * procedure, which the window system registers, and the reset of every
 * control's state. */
#ifndef ERRTXT_PLATFORM_EDIT_CONTROL_H
#define ERRTXT_PLATFORM_EDIT_CONTROL_H

#include <stdint.h>

#include "platform/window_system.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The procedure of ED_CLASS windows. Keeps each control's state (text,
 * transfer buffer, colours, changed flag, view, focus) in a table of its own
 * keyed by the window handle: made on WN_CREATE, freed on WN_DESTROY. */
MessageResult edit_control_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                     MessageParam param2);

/* Forgets the state of every control without messages (platform_reset
 * calls it after dropping every window). */
void reset_edit_controls(void);

#ifdef __cplusplus
}
#endif

#endif
