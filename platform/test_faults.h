/* The armed faults of the test controls, as the operations see them. Internal. */
#ifndef ERRTXT_PLATFORM_TEST_FAULTS_H
#define ERRTXT_PLATFORM_TEST_FAULTS_H

#include <cstdint>

#include "platform/test_hooks.h"

namespace platform {

/* True once after the fault (a FAULT_ number) was armed: it is then disarmed. */
bool take_fault(uint32_t fault);

}  // namespace platform

#endif
