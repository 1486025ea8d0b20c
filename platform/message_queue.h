/* The thread's queue of posted messages: a bounded first-in first-out ring,
 * and the quit request. Internal. */
#ifndef ERRTXT_PLATFORM_MESSAGE_QUEUE_H
#define ERRTXT_PLATFORM_MESSAGE_QUEUE_H

#include <cstdint>

#include "platform/window_host.h"

namespace platform {

/* Posted messages waiting at once; one more post answers 0. */
constexpr uint32_t MESSAGE_QUEUE_CAPACITY = 512;

/* Appends a message; false when the queue is full. */
bool queue_message(const QueuedMessage& message);

/* True when a posted message waits. */
bool messages_waiting();

/* Empties the queue and forgets the quit request. */
void reset_message_queue();

}  // namespace platform

#endif
