/* The platform library's side of the test controls, internal: the tests'
 * library errtxt_platform_test_controls (test_controls.h) reaches the armed
 * faults and the reset of the window system through it. Not a header for
 * modules or hosts: they have no use for it, and nothing but
 * errtxt_internal_test_hooks among the library's exports belongs to it. */
#ifndef ERRTXT_PLATFORM_TEST_HOOKS_H
#define ERRTXT_PLATFORM_TEST_HOOKS_H

#include <stdint.h>

#include "platform/window_system.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FAULT_CLASS_REGISTRATION 1u    /* the next register_window_class answers 0 */
#define FAULT_CHILD_WINDOW_CREATION 2u /* the next create_child_window answers 0 */
#define FAULT_RESERVED_WORD_STORE 3u   /* the next set_reserved_word answers 0 */

typedef struct ErrtxtTestHooks {
    /* Arms `fault` (a FAULT_ number) for the next operation of its kind;
     * other numbers are ignored. */
    void (*arm_fault)(uint32_t fault);
    /* The whole window system back to its start (see platform_reset). */
    void (*reset)(void);
} ErrtxtTestHooks;

/* The hooks, valid for the life of the process. */
PLATFORM_API const ErrtxtTestHooks* errtxt_internal_test_hooks(void);

#ifdef __cplusplus
}
#endif

#endif
