/* The armed faults of the test controls, as the operations see them. Internal. */
#ifndef ERRTXT_PLATFORM_TEST_FAULTS_H
#define ERRTXT_PLATFORM_TEST_FAULTS_H

#include <cstdint>

namespace platform {

/* True once after platform_fail_next(fault): the fault is then disarmed. */
bool take_fault(uint32_t fault);

}  // namespace platform

#endif
