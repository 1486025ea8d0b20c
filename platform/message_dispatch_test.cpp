// Sends nested inside sends, posts delivered in order after the current
// call, dropped posts, the nesting limit, the loop and the trace.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/message_dispatch.h"
#include "platform/message_queue.h"
#include "platform/window_test_support.h"

namespace {

using window_test::TraceLog;
using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

TEST_F(WindowSystemTest, SendsNestInsideSendsAndAnswersComeBack) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    recorder().on("win1", WN_USER, [&](WindowHandle, MessageParam p1, MessageParam) {
        return send_message(b, WN_USER + 1, p1 + 1, 0) + 100;
    });
    recorder().on("win2", WN_USER + 1, [&](WindowHandle, MessageParam p1, MessageParam) {
        return send_message(a, WN_USER + 2, p1 + 1, 0) + 10;
    });
    recorder().on("win1", WN_USER + 2,
                  [](WindowHandle, MessageParam p1, MessageParam) { return MessageResult{p1}; });
    recorder().forget_events();
    TraceLog trace;
    EXPECT_EQ(send_message(a, WN_USER, 1, 0), 113u);
    EXPECT_EQ(events(),
              (Strings{"win1 WN_USER+0 1 0", "win2 WN_USER+1 2 0", "win1 WN_USER+2 3 0"}));
    EXPECT_EQ(trace.user_lines(),
              (Strings{"SENT BEGIN 0 #1 WN_USER+0", "SENT BEGIN 1 #2 WN_USER+1",
                       "SENT BEGIN 2 #3 WN_USER+2", "SENT END 2 #3 WN_USER+2 = 3",
                       "SENT END 1 #2 WN_USER+1 = 13", "SENT END 0 #1 WN_USER+0 = 113"}));
}

TEST_F(WindowSystemTest, PostsArriveInOrderAfterTheCurrentCall) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    recorder().on("win1", WN_USER, [&](WindowHandle, MessageParam, MessageParam) {
        EXPECT_EQ(post_message(b, WN_USER + 1, 1, 0), 1u);
        EXPECT_EQ(post_message(a, WN_USER + 2, 2, 0), 1u);
        send_message(b, WN_USER + 3, 3, 0);
        EXPECT_EQ(post_message(b, WN_USER + 4, 4, 0), 1u);
        return MessageResult{0};
    });
    recorder().on("win2", WN_USER + 1, [&](WindowHandle, MessageParam, MessageParam) {
        // Posted from inside a dispatched message: it goes to the back.
        post_message(a, WN_USER + 5, 5, 0);
        return MessageResult{0};
    });
    run_until_idle();  // the first painting
    recorder().forget_events();
    send_message(a, WN_USER, 0, 0);
    EXPECT_EQ(events(), (Strings{"win1 WN_USER+0 0 0", "win2 WN_USER+3 3 0"}))
        << "nothing posted runs inside the call that posted it";
    recorder().forget_events();
    EXPECT_EQ(run_until_idle(), 4u);
    EXPECT_EQ(events(), (Strings{"win2 WN_USER+1 1 0", "win1 WN_USER+2 2 0", "win2 WN_USER+4 4 0",
                                 "win1 WN_USER+5 5 0"}));
    QueuedMessage left;
    EXPECT_EQ(take_message(&left), 0u);
}

TEST_F(WindowSystemTest, PostedMessageWhoseWindowDiedIsDropped) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    run_until_idle();
    ASSERT_EQ(post_message(a, WN_USER + 1, 0, 0), 1u);
    ASSERT_EQ(post_message(b, WN_USER + 2, 0, 0), 1u);
    destroy_window(a);
    recorder().forget_events();
    ASSERT_EQ(post_message(b, WN_USER + 3, 0, 0), 1u);
    // The message for a is still queued, and dispatching it runs nothing.
    QueuedMessage message{};
    ASSERT_EQ(take_message(&message), 1u);
    EXPECT_EQ(message.window, a);
    TraceLog trace;
    EXPECT_EQ(dispatch_message(&message), 0u);
    EXPECT_EQ(trace.user_lines(), (Strings{"DISPATCHED BEGIN 0 #1 WN_USER+1",
                                           "DISPATCHED END 0 #1 WN_USER+1 = 0 undelivered"}));
    EXPECT_EQ(run_until_idle(), 2u);
    EXPECT_EQ(events(), (Strings{"win2 WN_USER+2 0 0", "win2 WN_USER+3 0 0", "win2 WN_PAINT"}))
        << "then what a covered is painted again";
}

TEST_F(WindowSystemTest, DroppedMessagesAreNotCounted) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    post_message(a, WN_USER, 0, 0);
    post_message(b, WN_USER, 0, 0);
    destroy_window(a);
    EXPECT_EQ(run_until_idle(), 1u);
}

TEST_F(WindowSystemTest, NestingLimitAnswersZeroBeyondIt) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    uint32_t deepest = 0;
    uint32_t depth = 0;
    recorder().on("win1", WN_USER, [&](WindowHandle w, MessageParam, MessageParam) {
        ++depth;
        deepest = std::max(deepest, depth);
        const MessageResult inner = send_message(w, WN_USER, 0, 0);
        --depth;
        return inner + 1;
    });
    // Each level adds one, the send beyond the limit answers 0 and runs
    // nothing: the outermost answer counts the levels that ran.
    EXPECT_EQ(send_message(a, WN_USER, 0, 0), platform::MESSAGE_NESTING_LIMIT);
    EXPECT_EQ(deepest, platform::MESSAGE_NESTING_LIMIT);
    // The limit counts running calls, not calls made: all is well afterwards.
    recorder().on("win1", WN_USER + 1,
                  [](WindowHandle, MessageParam, MessageParam) { return MessageResult{9}; });
    EXPECT_EQ(send_message(a, WN_USER + 1, 0, 0), 9u);
}

TEST_F(WindowSystemTest, MessagesToNoWindowDoNothing) {
    TraceLog trace;
    EXPECT_EQ(send_message(WINDOW_NONE, WN_USER, 1, 2), 0u);
    EXPECT_EQ(post_message(WINDOW_NONE, WN_USER, 1, 2), 0u);
    EXPECT_EQ(send_message(0x12345u, WN_USER, 1, 2), 0u);
    EXPECT_EQ(dispatch_message(nullptr), 0u);
    EXPECT_EQ(trace.user_lines(),
              (Strings{"SENT BEGIN 0 #1 WN_USER+0", "SENT END 0 #1 WN_USER+0 = 0 undelivered",
                       "POSTED END 0 #2 WN_USER+0 = 0 undelivered", "SENT BEGIN 0 #3 WN_USER+0",
                       "SENT END 0 #3 WN_USER+0 = 0 undelivered"}));
}

TEST_F(WindowSystemTest, TraceCarriesWindowParametersDepthAndResult) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    run_until_idle();
    recorder().on("win1", WN_USER, [&](WindowHandle, MessageParam, MessageParam) {
        post_message(b, WN_USER + 1, 7, 8);
        return MessageResult{21};
    });
    TraceLog trace;
    send_message(a, WN_USER, 5, 6);
    run_until_idle();
    ASSERT_EQ(trace.events.size(), 5u);
    const TraceEvent& begin = trace.events[0];
    EXPECT_EQ(begin.kind, TRACE_SENT);
    EXPECT_EQ(begin.phase, TRACE_BEGIN);
    EXPECT_EQ(begin.window, a);
    EXPECT_EQ(begin.param1, 5u);
    EXPECT_EQ(begin.param2, 6u);
    const TraceEvent& posted = trace.events[1];
    EXPECT_EQ(posted.kind, TRACE_POSTED);
    EXPECT_EQ(posted.depth, 1u) << "posted from inside a send";
    EXPECT_EQ(posted.window, b);
    EXPECT_EQ(posted.param1, 7u);
    EXPECT_EQ(posted.param2, 8u);
    EXPECT_EQ(posted.result, 1u);
    const TraceEvent& end = trace.events[2];
    EXPECT_EQ(end.phase, TRACE_END);
    EXPECT_EQ(end.sequence, begin.sequence);
    EXPECT_EQ(end.result, 21u);
    EXPECT_EQ(end.delivered, 1u);
    EXPECT_EQ(trace.events[3].kind, TRACE_DISPATCHED);
    EXPECT_EQ(trace.events[3].window, b);
    EXPECT_EQ(trace.events[3].depth, 0u);
    EXPECT_GT(trace.events[3].sequence, posted.sequence);
    EXPECT_EQ(trace.events[4].delivered, 1u);
    set_trace_hook(nullptr, nullptr);
    send_message(a, WN_USER + 9, 0, 0);
    EXPECT_EQ(trace.events.size(), 5u) << "no events once the hook is removed";
}

// The call hook: calls that are not messages, numbered among the messages,
// with the messages they cause one level deeper, and their answers.
TEST_F(WindowSystemTest, CallHookSeesCallsWithTheirMessagesNested) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    run_until_idle();
    struct CallLog {
        std::vector<std::string> lines;
        static void hook(void* context, const CallEvent* event) {
            static_cast<CallLog*>(context)->lines.push_back(
                std::string(event->phase == TRACE_BEGIN ? "CALL " : "ANSWER ") +
                std::to_string(event->depth) + " #" + std::to_string(event->sequence) + " " +
                event->text);
        }
    } calls;
    recorder().on("win1", WN_USER, [&](WindowHandle, MessageParam, MessageParam) {
        set_reserved_word(a, 0, 7);
        return MessageResult{0};
    });
    TraceLog trace;
    set_call_hook(&CallLog::hook, &calls);
    send_message(a, WN_USER, 0, 0);
    destroy_window(a);
    set_call_hook(nullptr, nullptr);
    ASSERT_EQ(calls.lines.size(), 4u);
    const uint64_t first = trace.events.front().sequence;
    const auto at = [&](uint64_t offset) { return " #" + std::to_string(first + offset) + " "; };
    char window[32];
    std::snprintf(window, sizeof window, "0x%X", static_cast<unsigned>(a));
    EXPECT_EQ(calls.lines[0], "CALL 1" + at(1) + "set_reserved_word(" + window + ", 0, 0x7)");
    EXPECT_EQ(calls.lines[1], "ANSWER 1" + at(1) + "1 (done)");
    EXPECT_EQ(calls.lines[2].rfind("CALL 0" + at(2) + "destroy_window(", 0), 0u) << calls.lines[2];
    EXPECT_EQ(calls.lines[3], "ANSWER 0" + at(2) + "1 (done)");
    // WN_DESTROY, sent inside destroy_window, nests one deeper than the call.
    bool destroy_seen = false;
    for (const TraceEvent& e : trace.events) {
        if (e.message != WN_DESTROY || e.phase != TRACE_BEGIN) continue;
        destroy_seen = true;
        EXPECT_EQ(e.depth, 1u);
        EXPECT_GT(e.sequence, first + 2);
    }
    EXPECT_TRUE(destroy_seen);
    // Without the hook, messages inside calls keep their own depth.
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    trace.events.clear();
    destroy_window(b);
    ASSERT_FALSE(trace.events.empty());
    EXPECT_EQ(trace.events.front().depth, 0u);
}

TEST_F(WindowSystemTest, QueueIsBoundedAndKeepsItsOrder) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    for (uint32_t i = 0; i < platform::MESSAGE_QUEUE_CAPACITY; ++i) {
        ASSERT_EQ(post_message(a, WN_USER, i, 0), 1u) << i;
    }
    EXPECT_EQ(post_message(a, WN_USER, 9999, 0), 0u) << "a full queue refuses";
    QueuedMessage m{};
    ASSERT_EQ(take_message(&m), 1u);
    EXPECT_EQ(m.param1, 0u);
    EXPECT_EQ(post_message(a, WN_USER, 10000, 0), 1u) << "room again after a take";
    for (uint32_t i = 1; i < platform::MESSAGE_QUEUE_CAPACITY; ++i) {
        ASSERT_EQ(take_message(&m), 1u);
        ASSERT_EQ(m.param1, i);
    }
    ASSERT_EQ(take_message(&m), 1u);
    EXPECT_EQ(m.param1, 10000u);
    EXPECT_EQ(take_message(&m), 0u);
    EXPECT_EQ(take_message(nullptr), 0u);
}

TEST_F(WindowSystemTest, QuitStopsTheLoopAndLeavesTheRestQueued) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    recorder().on("win1", WN_USER + 1, [](WindowHandle, MessageParam, MessageParam) {
        post_quit(3);
        return MessageResult{0};
    });
    post_message(a, WN_USER, 0, 0);
    post_message(a, WN_USER + 1, 0, 0);
    post_message(a, WN_USER + 2, 0, 0);
    int32_t code = 0;
    EXPECT_EQ(quit_requested(&code), 0u);
    recorder().forget_events();
    EXPECT_EQ(run_until_idle(), 2u);
    EXPECT_EQ(events(), (Strings{"win1 WN_USER+0 0 0", "win1 WN_USER+1 0 0"}));
    EXPECT_EQ(quit_requested(&code), 1u);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(run_until_idle(), 0u) << "once quit, the loop does not run";
    QueuedMessage m{};
    ASSERT_EQ(take_message(&m), 1u);
    EXPECT_EQ(m.message, WN_USER + 2);
}

TEST_F(WindowSystemTest, LoopPaintsOnceTheQueueIsEmpty) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    run_until_idle();
    invalidate_window(a);
    post_message(a, WN_USER, 0, 0);
    recorder().on("win1", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        // A procedure that never begins painting is not asked forever, and
        // one that invalidates itself while painting waits for the next run.
        invalidate_window(w);
        return MessageResult{0};
    });
    recorder().forget_events();
    EXPECT_EQ(run_until_idle(), 1u);
    EXPECT_EQ(events(), (Strings{"win1 WN_USER+0 0 0", "win1 WN_PAINT"}));
}

}  // namespace
