// The test controls: faults that fire once, and the reset of everything.
#include <string>
#include <vector>

#include "platform/window_test_support.h"

namespace {

using window_test::TraceLog;
using window_test::WindowSystemTest;

MessageResult quiet_procedure(WindowHandle w, uint32_t m, MessageParam p1, MessageParam p2) {
    return default_window_procedure(w, m, p1, p2);
}

TEST_F(WindowSystemTest, EachFaultMakesTheNextOperationOfItsKindFailOnce) {
    const WindowHandle w = make(WINDOW_DESKTOP, 1);
    struct Case {
        uint32_t fault;
        const char* operation;
        std::function<uint32_t()> attempt;
    };
    const Case cases[] = {
        {FAULT_CLASS_REGISTRATION, "register_window_class",
         [] { return register_window_class(0, "other", quiet_procedure, 0, 0); }},
        {FAULT_CHILD_WINDOW_CREATION, "create_child_window",
         [] { return make(WINDOW_DESKTOP, 2); }},
        {FAULT_RESERVED_WORD_STORE, "set_reserved_word",
         [w] { return set_reserved_word(w, 4, 77); }},
    };
    for (const Case& c : cases) {
        EXPECT_NE(c.attempt(), 0u) << c.operation << " works unarmed";
        platform_fail_next(c.fault);
        recorder().forget_events();
        EXPECT_EQ(c.attempt(), 0u) << c.operation << " fails once armed";
        EXPECT_TRUE(recorder().events().empty()) << c.operation;
        EXPECT_NE(c.attempt(), 0u) << c.operation << " works again";
    }
    EXPECT_EQ(query_reserved_word(w, 4), 77u);
}

TEST_F(WindowSystemTest, FaultsFireOnlyForTheirOwnKind) {
    const WindowHandle w = make(WINDOW_DESKTOP, 1);
    platform_fail_next(FAULT_CHILD_WINDOW_CREATION);
    platform_fail_next(99);  // unknown: ignored
    EXPECT_NE(set_reserved_word(w, 0, 1), 0u);
    EXPECT_NE(register_window_class(0, "other", quiet_procedure, 0, 0), 0u);
    // The system's own windows do not use it up: a frame and its client are
    // made, then the next child creation fails.
    uint32_t flags = 0;
    WindowHandle client = WINDOW_NONE;
    EXPECT_NE(create_frame_window(WINDOW_DESKTOP, 0, &flags, "client", "t", 0, 0, 0, &client),
              WINDOW_NONE);
    EXPECT_NE(client, WINDOW_NONE);
    EXPECT_EQ(make(WINDOW_DESKTOP, 2), WINDOW_NONE);
}

TEST_F(WindowSystemTest, ResetForgetsEverythingButTheSystem) {
    Presenter presenter{nullptr,
                        [](void*, WindowHandle, const char*, const char*, uint32_t) { return 5u; },
                        nullptr};
    set_presenter(&presenter);
    const WindowHandle w = make(WINDOW_DESKTOP, 1);
    make(w, 2);
    set_focus(WINDOW_DESKTOP, w);
    post_message(w, WN_USER, 0, 0);
    post_quit(4);
    platform_fail_next(FAULT_CLASS_REGISTRATION);
    set_surface_size(30, 10);
    TraceLog trace;

    recorder().forget_events();
    platform_reset();
    EXPECT_TRUE(recorder().events().empty()) << "windows go without messages";
    EXPECT_TRUE(trace.events.empty());
    EXPECT_EQ(is_window(w), 0u);
    EXPECT_EQ(query_first_child(WINDOW_DESKTOP), WINDOW_NONE);
    EXPECT_EQ(query_focus(), WINDOW_NONE);
    QueuedMessage m{};
    EXPECT_EQ(take_message(&m), 0u);
    EXPECT_EQ(quit_requested(nullptr), 0u);
    uint32_t columns = 0;
    uint32_t rows = 0;
    query_surface(&columns, &rows);
    EXPECT_EQ(columns, 80u);
    EXPECT_EQ(rows, 24u);
    EXPECT_EQ(make(WINDOW_DESKTOP, 3), WINDOW_NONE) << "registered classes are forgotten";
    EXPECT_NE(register_window_class(0, "win", window_test::recording_procedure, 0, 8), 0u)
        << "the armed fault is forgotten";
    send_message(make(WINDOW_DESKTOP, 3), WN_USER, 0, 0);
    EXPECT_TRUE(trace.events.empty()) << "the trace hook is removed";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "t", "c", 1, 0), 1u)
        << "the headless presenter is back";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "c: t\n");
    // The system classes stay.
    uint32_t flags = 0;
    WindowHandle client = WINDOW_NONE;
    EXPECT_NE(create_frame_window(WINDOW_DESKTOP, 0, &flags, "win", "t", 0, 0, 0, &client),
              WINDOW_NONE);
    EXPECT_NE(create_child_window(WINDOW_DESKTOP, ED_CLASS, nullptr, WN_STYLE_VISIBLE, 0, 0, 10, 3,
                                  WINDOW_NONE, WINDOW_TOP, 1002, nullptr, nullptr),
              WINDOW_NONE);
    const HelpViewerPage page{"t", nullptr, nullptr};
    EXPECT_NE(create_help_viewer_window(WINDOW_DESKTOP, 0, 0, 10, 10, &page), WINDOW_NONE);
}

TEST_F(WindowSystemTest, ClassRegistrationRules) {
    struct Case {
        const char* name;
        WindowProcedure procedure;
        uint32_t reserved;
        uint32_t expected;
    };
    const std::string long_name(64, 'n');
    const Case cases[] = {
        {"fine", quiet_procedure, 8, 1},
        {"fine", quiet_procedure, 16, 1},  // again: replaced
        {"", quiet_procedure, 0, 0},
        {nullptr, quiet_procedure, 0, 0},
        {"noproc", nullptr, 0, 0},
        {"huge", quiet_procedure, 65, 0},
        {long_name.c_str(), quiet_procedure, 0, 0},
        {ED_CLASS, quiet_procedure, 0, 0},  // a system class is not replaced
    };
    for (const Case& c : cases) {
        EXPECT_EQ(register_window_class(0, c.name, c.procedure, 0, c.reserved), c.expected)
            << (c.name == nullptr    ? "null"
                : c.name == ED_CLASS ? "ED_CLASS"
                                     : c.name)
            << " " << c.reserved;
    }
    // The second registration's reserved size applies to new windows.
    const WindowHandle w = create_child_window(WINDOW_DESKTOP, "fine", nullptr, 0, 0, 0, 1, 1,
                                               WINDOW_NONE, WINDOW_TOP, 1, nullptr, nullptr);
    EXPECT_EQ(set_reserved_word(w, 12, 1), 1u);
    EXPECT_EQ(set_reserved_word(w, 16, 1), 0u);
}

}  // namespace
