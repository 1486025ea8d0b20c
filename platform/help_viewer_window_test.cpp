// The help viewer window: its answers to the object communication messages,
// its repair of the chain when members are destroyed, and its page.
#include <string>
#include <vector>

#include "platform/window_test_support.h"

namespace {

using window_test::surface_cell;
using window_test::surface_rows;
using window_test::window_name;
using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

class HelpViewerWindowTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        const HelpViewerPage page{"Help", "Top text", "Bottom"};
        viewer = create_help_viewer_window(WINDOW_DESKTOP, 0, 0, 30, 6, &page);
        ASSERT_NE(viewer, WINDOW_NONE);
    }

    WindowHandle join(WindowHandle member) {
        return static_cast<WindowHandle>(
            send_message(viewer, HV_SET_OBJECT_COMM_WINDOW, member, 0));
    }

    WindowHandle current() {
        return static_cast<WindowHandle>(send_message(viewer, HV_QUERY, 0x00080000u, 0));
    }

    WindowHandle viewer = WINDOW_NONE;
};

TEST_F(HelpViewerWindowTest, SetAnswersThePreviousWindowAndQueryTheCurrentOne) {
    const WindowHandle x = make(WINDOW_DESKTOP, 1);
    const WindowHandle y = make(WINDOW_DESKTOP, 2);
    EXPECT_EQ(current(), WINDOW_NONE);
    EXPECT_EQ(join(x), WINDOW_NONE);
    EXPECT_EQ(current(), x);
    EXPECT_EQ(join(y), x);
    EXPECT_EQ(current(), y);
    EXPECT_EQ(help_viewer_query_comm_window(viewer), y);
    EXPECT_EQ(join(y), y) << "setting the current one again changes nothing";
    EXPECT_EQ(current(), y);

    struct Case {
        MessageParam param1;
        WindowHandle expected;
    };
    const Case cases[] = {
        {0x00080000u, y},           {0x00080001u, y},           {0x00000000u, WINDOW_NONE},
        {0x00070000u, WINDOW_NONE}, {0x00090000u, WINDOW_NONE}, {0x00000008u, WINDOW_NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send_message(viewer, HV_QUERY, c.param1, 0), c.expected)
            << "HV_QUERY p1 0x" << std::hex << c.param1;
    }
}

// Members joined in the order X, Y, Z; the rows destroy some and give the
// current window after each destruction.
TEST_F(HelpViewerWindowTest, DestroyedMembersGiveTheirPlaceToTheirPredecessors) {
    struct Case {
        std::string destroyed;  // names in order of destruction
        std::string currents;   // the current one after each
    };
    const Case cases[] = {
        {"Z", "Y"},   {"ZY", "YX"},   {"ZYX", "YX-"}, {"Y", "Z"},   {"YZ", "ZX"},
        {"XZ", "ZY"}, {"XYZ", "ZZ-"}, {"X", "Z"},     {"ZX", "YY"},
    };
    for (const Case& c : cases) {
        platform_reset();
        SetUp();
        WindowHandle members[3];
        for (int i = 0; i < 3; ++i) {
            members[i] = make(WINDOW_DESKTOP, static_cast<uint32_t>(i + 1));
            join(members[i]);
        }
        std::string currents;
        for (char name : c.destroyed) {
            destroy_window(members[name - 'X']);
            const WindowHandle now = current();
            ASSERT_EQ(help_viewer_query_comm_window(viewer), now);
            currents +=
                now == WINDOW_NONE ? '-' : static_cast<char>('X' + query_window_id(now) - 1);
        }
        EXPECT_EQ(currents, c.currents) << "destroying " << c.destroyed;
    }
}

TEST_F(HelpViewerWindowTest, LeavingMemberIsStillCurrentDuringItsDestruction) {
    // As a viewport leaves: its client, inside WN_DESTROY, asks itself and
    // reaches the help viewer through its frame, and still finds its frame.
    const WindowHandle older = make(WINDOW_DESKTOP, 1);
    join(older);
    uint32_t flags = 0;
    WindowHandle client = WINDOW_NONE;
    const WindowHandle frame =
        create_frame_window(viewer, 0, &flags, "client", "t", 0, 0, 0, &client);
    ASSERT_EQ(join(frame), older);
    ASSERT_NE(set_reserved_word(client, 4, older), 0u);
    WindowHandle answered = WINDOW_NONE;
    recorder().on("client", WN_DESTROY, [&](WindowHandle w, MessageParam, MessageParam) {
        answered = static_cast<WindowHandle>(send_message(w, HV_QUERY, 0x00080000u, 0));
        send_message(answered, HV_UPDATE_OBJECT_COMM_CHAIN, query_reserved_word(w, 4),
                     query_parent_window(w, WINDOW_RELATION_PARENT));
        return MessageResult{0};
    });
    recorder().forget_events();
    destroy_window(frame);
    EXPECT_EQ(answered, frame);
    EXPECT_EQ(events(), (Strings{"client WN_DESTROY", "client HV_QUERY",
                                 "client HV_UPDATE_OBJECT_COMM_CHAIN win1 frame"}))
        << "the update the frame got went to its client";
    EXPECT_EQ(current(), older) << "the predecessor takes the place";
}

TEST_F(HelpViewerWindowTest, ChainSurvivesAMemberJoiningTwice) {
    const WindowHandle x = make(WINDOW_DESKTOP, 1);
    const WindowHandle y = make(WINDOW_DESKTOP, 2);
    join(x);
    join(y);
    EXPECT_EQ(join(x), y);  // x again, now over y, which is over x
    destroy_window(x);
    EXPECT_EQ(current(), y);
    destroy_window(y);
    EXPECT_EQ(current(), WINDOW_NONE) << "a loop in the chain ends at nobody";
}

TEST_F(HelpViewerWindowTest, PaintsItsPageAroundTheViewport) {
    run_until_idle();
    const Strings rows = surface_rows();
    EXPECT_EQ(rows[18], "+----------- Help -----------+" + std::string(50, ' '));
    EXPECT_EQ(rows[19].substr(0, 30), "|Top text                    |");
    EXPECT_EQ(rows[20].substr(0, 30), "|                            |");
    EXPECT_EQ(rows[21].substr(0, 30), "|                            |");
    EXPECT_EQ(rows[22].substr(0, 30), "|Bottom                      |");
    EXPECT_EQ(rows[23].substr(0, 30), "+----------------------------+");
    EXPECT_EQ(surface_cell(13, 18).flags & CELL_REVERSE, CELL_REVERSE) << "the title stands out";
    EXPECT_EQ(surface_cell(5, 18).flags & CELL_REVERSE, 0u);
    EXPECT_EQ(surface_cell(3, 20).background, COLOR_WINDOW_BACKGROUND);
}

TEST_F(HelpViewerWindowTest, ViewportLiesInsideTheBorderBetweenThePageTexts) {
    struct Case {
        const char* above;
        const char* below;
        WindowRectangle expected;
    };
    const Case cases[] = {
        {"a", "b", {1, 2, 29, 4}},
        {nullptr, "b", {1, 2, 29, 5}},
        {"a", nullptr, {1, 1, 29, 4}},
        {nullptr, nullptr, {1, 1, 29, 5}},
    };
    for (const Case& c : cases) {
        const HelpViewerPage page{"T", c.above, c.below};
        const WindowHandle v = create_help_viewer_window(WINDOW_DESKTOP, 3, 3, 30, 6, &page);
        WindowRectangle r{};
        ASSERT_EQ(help_viewer_query_viewport(v, &r), 1u);
        const std::string what = std::string(c.above ? "above " : "") + (c.below ? "below" : "");
        EXPECT_EQ(r.left, c.expected.left) << what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << what;
        EXPECT_EQ(r.right, c.expected.right) << what;
        EXPECT_EQ(r.top, c.expected.top) << what;
        destroy_window(v);
    }
    WindowRectangle r{};
    EXPECT_EQ(help_viewer_query_viewport(make(WINDOW_DESKTOP, 1), &r), 0u) << "not a help viewer";
}

TEST_F(HelpViewerWindowTest, TinyViewersPaintInsideThemselvesAndLeaveNoNegativeViewport) {
    const std::string long_title(300, 'T');
    for (int32_t side = 0; side <= 4; ++side) {
        platform_reset();
        const HelpViewerPage page{long_title.c_str(), "above", "below"};
        const WindowHandle v = create_help_viewer_window(WINDOW_DESKTOP, 0, 0, side, side, &page);
        ASSERT_NE(v, WINDOW_NONE) << side;
        run_until_idle();
        const Strings rows = surface_rows();
        for (size_t row = 0; row < rows.size(); ++row) {
            const size_t drawn =
                row >= 24 - static_cast<size_t>(side) ? static_cast<size_t>(side) : 0;
            EXPECT_EQ(rows[row].substr(drawn), std::string(80 - drawn, ' '))
                << "side " << side << " row " << row;
        }
        WindowRectangle r{};
        ASSERT_EQ(help_viewer_query_viewport(v, &r), 1u);
        EXPECT_LE(r.left, r.right) << side;
        EXPECT_LE(r.bottom, r.top) << side;
        EXPECT_LE(r.right, side) << side;
        EXPECT_LE(r.top, side) << side;
    }
}

TEST_F(HelpViewerWindowTest, FrameInTheViewportShowsItsClientThere) {
    recorder().on("client", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        WindowRectangle area{};
        const PresentationSpace space = begin_paint(w, 0, &area);
        for (int32_t y = area.bottom; y < area.top; ++y) {
            draw_text(space, -2, y, "..ccccccccccccccccccccccccccccccccccc", 37, COLOR_BLACK,
                      COLOR_WHITE);
        }
        end_paint(space);
        return MessageResult{0};
    });
    uint32_t flags = 0;
    WindowHandle client = WINDOW_NONE;
    const WindowHandle frame =
        create_frame_window(viewer, 0, &flags, "client", "t", 0, 0, 0, &client);
    WindowRectangle viewport{};
    help_viewer_query_viewport(viewer, &viewport);
    set_window_size(frame, WINDOW_TOP, viewport.left, viewport.bottom,
                    viewport.right - viewport.left, viewport.top - viewport.bottom,
                    WINDOW_POS_SIZE | WINDOW_POS_MOVE | WINDOW_POS_SHOW);
    run_until_idle();
    const Strings rows = surface_rows();
    EXPECT_EQ(rows[19].substr(0, 30), "|Top text                    |");
    EXPECT_EQ(rows[20].substr(0, 31), "|cccccccccccccccccccccccccccc| ") << "clipped to the frame";
    EXPECT_EQ(rows[21].substr(0, 31), "|cccccccccccccccccccccccccccc| ");
    EXPECT_EQ(rows[22].substr(0, 30), "|Bottom                      |");
}

}  // namespace
