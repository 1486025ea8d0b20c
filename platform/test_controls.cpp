// The test controls, through the platform library's test hooks.
#include "platform/test_controls.h"

extern "C" {

void platform_fail_next(uint32_t fault) { errtxt_internal_test_hooks()->arm_fault(fault); }

void platform_reset(void) { errtxt_internal_test_hooks()->reset(); }

}  // extern "C"
