// The frame window: invisible until shown, its client covering it, WN_CLOSE
// and HV_UPDATE_OBJECT_COMM_CHAIN handed to the client, HV_QUERY passed up,
// the focus passed on.
#include <string>
#include <vector>

#include "platform/window_test_support.h"

namespace {

using window_test::TraceLog;
using window_test::window_name;
using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

class FrameWindowTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        const HelpViewerPage page{"Help", nullptr, nullptr};
        viewer = create_help_viewer_window(WINDOW_DESKTOP, 0, 0, 60, 20, &page);
        ASSERT_NE(viewer, WINDOW_NONE);
        uint32_t flags = 0;
        frame = create_frame_window(viewer, 0, &flags, "client", "ZOR", 0, 0, 0, &client);
        ASSERT_NE(frame, WINDOW_NONE);
        ASSERT_NE(client, WINDOW_NONE);
        recorder().forget_events();
    }

    WindowHandle viewer = WINDOW_NONE;
    WindowHandle frame = WINDOW_NONE;
    WindowHandle client = WINDOW_NONE;
};

TEST_F(FrameWindowTest, FrameIsInvisibleUntilShownAndItsClientShowsWithIt) {
    EXPECT_EQ(window_name(frame), "frame");
    EXPECT_EQ(query_parent_window(frame, WINDOW_RELATION_PARENT), viewer);
    EXPECT_EQ(query_parent_window(client, WINDOW_RELATION_PARENT), frame);
    EXPECT_EQ(query_first_child(frame), client);
    EXPECT_EQ(query_next_sibling(client), WINDOW_NONE) << "no frame controls beside the client";
    EXPECT_EQ(query_window_style(frame) & WN_STYLE_VISIBLE, 0u);
    EXPECT_EQ(is_window_visible(frame), 0u);
    EXPECT_EQ(is_window_visible(client), 0u);
    ASSERT_EQ(show_window(frame, 1), 1u);
    EXPECT_EQ(is_window_visible(frame), 1u);
    EXPECT_EQ(is_window_visible(client), 1u);
    show_window(frame, 0);
    EXPECT_EQ(is_window_visible(client), 0u);
}

TEST_F(FrameWindowTest, ClientFollowsTheFramesSize) {
    ASSERT_EQ(set_window_size(frame, WINDOW_TOP, 2, 3, 40, 10,
                              WINDOW_POS_SIZE | WINDOW_POS_MOVE | WINDOW_POS_SHOW),
              1u);
    ASSERT_EQ(set_window_size(frame, WINDOW_TOP, 0, 0, 30, 5, WINDOW_POS_SIZE), 1u);
    ASSERT_EQ(set_window_size(frame, WINDOW_TOP, 7, 7, 0, 0, WINDOW_POS_MOVE), 1u);
    EXPECT_EQ(events(), (Strings{"client WN_SIZE 0x0 40x10", "client WN_SIZE 40x10 30x5"}))
        << "a move alone sends no WN_SIZE";
    WindowRectangle r{};
    ASSERT_EQ(query_window_position(client, &r), 1u);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 0);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.top, 5);
    ASSERT_EQ(query_window_position(frame, &r), 1u);
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.bottom, 7);
}

TEST_F(FrameWindowTest, FrameHandsCloseAndChainUpdatesToItsClient) {
    const WindowHandle other = make(WINDOW_DESKTOP, 1);
    recorder().forget_events();
    struct Case {
        uint32_t message;
        MessageParam p1;
        MessageParam p2;
        const char* expected_event;
    };
    const Case cases[] = {
        {WN_CLOSE, 0, 0, "client WN_CLOSE"},
        {HV_UPDATE_OBJECT_COMM_CHAIN, other, frame,
         "client HV_UPDATE_OBJECT_COMM_CHAIN win1 frame"},
    };
    MessageResult answer = 40;
    for (const Case& c : cases) {
        ++answer;
        recorder().on("client", c.message,
                      [answer](WindowHandle, MessageParam, MessageParam) { return answer; });
        recorder().forget_events();
        EXPECT_EQ(send_message(frame, c.message, c.p1, c.p2), answer) << c.expected_event;
        EXPECT_EQ(events(), (Strings{c.expected_event}));
    }
    recorder().forget_events();
    EXPECT_EQ(send_message(frame, WN_USER, 0, 0), 0u);
    EXPECT_TRUE(events().empty()) << "other messages stay with the frame";
}

TEST_F(FrameWindowTest, QueryClimbsFromTheClientThroughItsFrameToTheHelpViewer) {
    ASSERT_EQ(send_message(viewer, HV_SET_OBJECT_COMM_WINDOW, frame, 0), 0u);
    TraceLog trace;
    // The client does not handle HV_QUERY: its default processing asks its
    // parent, the frame, which asks its own parent, the help viewer.
    EXPECT_EQ(send_message(client, HV_QUERY, 0x00080000u, 0), frame);
    std::vector<std::string> climb;
    for (const TraceEvent& e : trace.events) {
        if (e.phase == TRACE_BEGIN && e.message == HV_QUERY) {
            climb.push_back(window_name(e.window));
        }
    }
    EXPECT_EQ(climb, (Strings{"client", "frame", "viewer"}));
}

TEST_F(FrameWindowTest, QueryWithoutAHelpViewerEndsAtTheDesktopWithZero) {
    uint32_t flags = 0;
    WindowHandle lone_client = WINDOW_NONE;
    create_frame_window(WINDOW_DESKTOP, 0, &flags, "client", "t", 0, 0, 0, &lone_client);
    EXPECT_EQ(send_message(lone_client, HV_QUERY, 0x00080000u, 0), 0u);
}

TEST_F(FrameWindowTest, FrameGainingTheFocusPassesItToItsClient) {
    const WindowHandle other = make(WINDOW_DESKTOP, 1);
    set_focus(WINDOW_DESKTOP, other);
    recorder().forget_events();
    ASSERT_EQ(set_focus(WINDOW_DESKTOP, frame), 1u);
    EXPECT_EQ(events(), (Strings{"win1 WN_SETFOCUS 0 frame", "client WN_SETFOCUS 1 frame"}));
    EXPECT_EQ(query_focus(), client);
}

}  // namespace
