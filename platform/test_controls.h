/* Controls for tests: make the next operation of a kind fail, and reset the
 * whole window system between tests. */
#ifndef ERRTXT_PLATFORM_TEST_CONTROLS_H
#define ERRTXT_PLATFORM_TEST_CONTROLS_H

#include <stdint.h>

#include "platform/window_system.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FAULT_CLASS_REGISTRATION 1u      /* the next register_window_class answers 0 */
#define FAULT_CHILD_WINDOW_CREATION 2u   /* the next create_child_window answers 0 */
#define FAULT_RESERVED_WORD_STORE 3u     /* the next set_reserved_word answers 0 */

/* Arms a fault for the next operation of its kind (each fires once). */
PLATFORM_API void platform_fail_next(uint32_t fault);

/* Destroys every window without messages, forgets classes (but the system
 * ones), the queue, the focus, the quit, the presenter, the trace hook,
 * armed faults and recorded tones, and sets the surface to 80 by 24. */
PLATFORM_API void platform_reset(void);

#ifdef __cplusplus
}
#endif

#endif
