#include "platform/message_queue.h"

namespace platform {

namespace {

struct MessageQueue {
    QueuedMessage ring[MESSAGE_QUEUE_CAPACITY];
    uint32_t head = 0;  // the oldest message
    uint32_t count = 0;
    bool quit = false;
    int32_t quit_code = 0;
};

MessageQueue g_queue;

}  // namespace

bool queue_message(const QueuedMessage& message) {
    if (g_queue.count == MESSAGE_QUEUE_CAPACITY) {
        return false;
    }
    g_queue.ring[(g_queue.head + g_queue.count) % MESSAGE_QUEUE_CAPACITY] = message;
    ++g_queue.count;
    return true;
}

bool messages_waiting() { return g_queue.count != 0; }

void reset_message_queue() {
    g_queue.head = 0;
    g_queue.count = 0;
    g_queue.quit = false;
    g_queue.quit_code = 0;
}

}  // namespace platform

extern "C" {

PLATFORM_API uint32_t errtxt_take_message(QueuedMessage* out) {
    platform::MessageQueue& q = platform::g_queue;
    if (out == nullptr || q.count == 0) {
        return 0;
    }
    *out = q.ring[q.head];
    q.head = (q.head + 1) % platform::MESSAGE_QUEUE_CAPACITY;
    --q.count;
    return 1;
}

PLATFORM_API void errtxt_post_quit(int32_t code) {
    platform::g_queue.quit = true;
    platform::g_queue.quit_code = code;
}

PLATFORM_API uint32_t errtxt_quit_requested(int32_t* code) {
    if (!platform::g_queue.quit) {
        return 0;
    }
    if (code != nullptr) {
        *code = platform::g_queue.quit_code;
    }
    return 1;
}

}  // extern "C"
