#include "platform/message_dispatch.h"

#include <string>

#include "platform/call_trace.h"
#include "platform/message_queue.h"
#include "platform/painting.h"
#include "platform/window.h"
#include "platform/window_host.h"

namespace platform {

namespace {

struct Dispatcher {
    TraceHook hook = nullptr;
    void* hook_context = nullptr;
    CallHook call_hook = nullptr;
    void* call_hook_context = nullptr;
    uint64_t sequence = 0;
    uint32_t depth = 0;
    uint32_t calls_open = 0;  // traced calls begun and not yet ended
};

Dispatcher g_dispatcher;

void report(uint32_t kind, uint32_t phase, uint32_t depth, uint64_t sequence, WindowHandle window,
            uint32_t message, MessageParam param1, MessageParam param2, MessageResult result,
            uint32_t delivered) {
    if (g_dispatcher.hook == nullptr) {
        return;
    }
    const TraceEvent event{kind,    phase,  depth,  sequence, window,
                           message, param1, param2, result,   delivered};
    g_dispatcher.hook(g_dispatcher.hook_context, &event);
}

// Runs the window's procedure one level deeper, with BEGIN and END around
// it. A window that is gone, or a call beyond the nesting limit, runs nothing.
MessageResult deliver(uint32_t kind, WindowHandle window, uint32_t message, MessageParam param1,
                      MessageParam param2) {
    const uint64_t sequence = ++g_dispatcher.sequence;
    const uint32_t depth = g_dispatcher.depth;
    const uint32_t traced_depth = depth + g_dispatcher.calls_open;
    report(kind, TRACE_BEGIN, traced_depth, sequence, window, message, param1, param2, 0, 0);
    const Window* w = find_window(window);
    MessageResult result = 0;
    uint32_t delivered = 0;
    if (w != nullptr && w->procedure != nullptr && depth < MESSAGE_NESTING_LIMIT) {
        // The procedure is taken before the call: the window may be destroyed
        // while it runs, and the code keeps running on its own arguments.
        const WindowProcedure procedure = w->procedure;
        ++g_dispatcher.depth;
        result = procedure(window, message, param1, param2);
        --g_dispatcher.depth;
        delivered = 1;
    }
    report(kind, TRACE_END, traced_depth, sequence, window, message, param1, param2, result,
           delivered);
    return result;
}

void report_call(uint32_t phase, uint64_t sequence, const std::string& text) {
    const CallEvent event{phase, g_dispatcher.depth + g_dispatcher.calls_open, sequence,
                          text.c_str()};
    g_dispatcher.call_hook(g_dispatcher.call_hook_context, &event);
}

}  // namespace

bool calls_traced() { return g_dispatcher.call_hook != nullptr; }

uint64_t begin_call(const std::string& call) {
    if (g_dispatcher.call_hook == nullptr) {
        return 0;
    }
    const uint64_t sequence = ++g_dispatcher.sequence;
    report_call(TRACE_BEGIN, sequence, call);
    ++g_dispatcher.calls_open;
    return sequence;
}

void end_call(uint64_t call, const std::string& answer) {
    if (call == 0) {
        return;
    }
    if (g_dispatcher.calls_open > 0) {
        --g_dispatcher.calls_open;
    }
    if (g_dispatcher.call_hook != nullptr) {
        report_call(TRACE_END, call, answer);
    }
}

void reset_message_dispatch() {
    g_dispatcher.hook = nullptr;
    g_dispatcher.hook_context = nullptr;
    g_dispatcher.call_hook = nullptr;
    g_dispatcher.call_hook_context = nullptr;
    g_dispatcher.sequence = 0;
    g_dispatcher.calls_open = 0;
}

}  // namespace platform

extern "C" {

PLATFORM_API MessageResult errtxt_send_message(WindowHandle window, uint32_t message,
                                               MessageParam param1, MessageParam param2) {
    return platform::deliver(TRACE_SENT, window, message, param1, param2);
}

PLATFORM_API uint32_t errtxt_post_message(WindowHandle window, uint32_t message,
                                          MessageParam param1, MessageParam param2) {
    using platform::g_dispatcher;
    const bool queued = platform::find_window(window) != nullptr &&
                        platform::queue_message(QueuedMessage{window, message, param1, param2});
    platform::report(TRACE_POSTED, TRACE_END, g_dispatcher.depth + g_dispatcher.calls_open,
                     ++g_dispatcher.sequence, window, message, param1, param2, queued ? 1 : 0, 0);
    return queued ? 1 : 0;
}

PLATFORM_API MessageResult errtxt_dispatch_message(const QueuedMessage* message) {
    if (message == nullptr) {
        return 0;
    }
    return platform::deliver(TRACE_DISPATCHED, message->window, message->message, message->param1,
                             message->param2);
}

PLATFORM_API uint32_t errtxt_run_until_idle(void) {
    uint32_t dispatched = 0;
    while (quit_requested(nullptr) == 0) {
        QueuedMessage message;
        if (take_message(&message) != 0) {
            // A message whose window has gone is dropped here, not counted.
            if (platform::find_window(message.window) != nullptr) {
                ++dispatched;
            }
            dispatch_message(&message);
            continue;
        }
        // The queue is empty: paint. Painting may post more; when it posts
        // nothing the loop is idle, even if a procedure invalidated a window
        // again while painting (that waits for the next run).
        if (!platform::windows_need_painting()) {
            break;
        }
        update_windows();
        if (!platform::messages_waiting()) {
            break;
        }
    }
    return dispatched;
}

PLATFORM_API void errtxt_set_trace_hook(TraceHook hook, void* context) {
    platform::g_dispatcher.hook = hook;
    platform::g_dispatcher.hook_context = context;
}

PLATFORM_API void errtxt_set_call_hook(CallHook hook, void* context) {
    platform::g_dispatcher.call_hook = hook;
    platform::g_dispatcher.call_hook_context = context;
}

}  // extern "C"
