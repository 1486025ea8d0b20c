/* Controls for tests: make the next operation of a kind fail, and reset the
 * whole window system between tests. In the library
 * errtxt_platform_test_controls, which only the tests link; the shipped
 * platform library exports none of them. */
#ifndef ERRTXT_PLATFORM_TEST_CONTROLS_H
#define ERRTXT_PLATFORM_TEST_CONTROLS_H

#include <stdint.h>

#include "platform/test_hooks.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Arms a fault (FAULT_CLASS_REGISTRATION, FAULT_CHILD_WINDOW_CREATION,
 * FAULT_RESERVED_WORD_STORE) for the next operation of its kind (each fires
 * once). */
void platform_fail_next(uint32_t fault);

/* Destroys every window without messages, forgets classes (but the system
 * ones), the queue, the focus, the quit, the presenter, the trace hook,
 * armed faults and recorded tones, and sets the surface to 80 by 24. */
void platform_reset(void);

#ifdef __cplusplus
}
#endif

#endif
