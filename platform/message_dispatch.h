/* Sending, posting and dispatching messages, the nesting limit and the trace
 * hook. Internal. */
#ifndef ERRTXT_PLATFORM_MESSAGE_DISPATCH_H
#define ERRTXT_PLATFORM_MESSAGE_DISPATCH_H

#include <cstdint>

namespace platform {

/* Sends and dispatches running at once, nested on the thread. A send or a
 * dispatch that would run deeper than this answers 0 and calls nothing. */
constexpr uint32_t MESSAGE_NESTING_LIMIT = 200;

/* Removes the trace hook and numbers messages from 1 again. */
void reset_message_dispatch();

}  // namespace platform

#endif
