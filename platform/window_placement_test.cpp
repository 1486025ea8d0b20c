// Placing windows and the focus: set_window_size's flags, WN_SIZE packing,
// z-order, WN_SETFOCUS order, the focus of a destroyed window.
#include <string>
#include <vector>

#include "platform/window_test_support.h"

namespace {

using window_test::window_name;
using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

TEST_F(WindowSystemTest, SetWindowSizeDoesWhatItsFlagsName) {
    struct Case {
        uint32_t flags;
        int32_t x, y, width, height;
        WindowRectangle expected;  // position afterwards
        bool visible;
        const char* event;  // nullptr: no WN_SIZE
    };
    const Case cases[] = {
        {WINDOW_POS_SIZE, 9, 9, 400, 300, {1, 2, 401, 302}, true, "win1 WN_SIZE 10x5 400x300"},
        {WINDOW_POS_MOVE, 9, 8, 400, 300, {9, 8, 19, 13}, true, nullptr},
        {WINDOW_POS_SIZE | WINDOW_POS_MOVE, 0, 0, 10, 5, {0, 0, 10, 5}, true, nullptr},
        {WINDOW_POS_HIDE, 9, 9, 1, 1, {1, 2, 11, 7}, false, nullptr},
        {WINDOW_POS_SIZE, 0, 0, -5, 70000, {1, 2, 1, 65537}, true, "win1 WN_SIZE 10x5 0x65535"},
        {0, 9, 9, 1, 1, {1, 2, 11, 7}, true, nullptr},
    };
    for (const Case& c : cases) {
        platform_reset();
        SetUp();
        const WindowHandle w = make(WINDOW_DESKTOP, 1, 1, 2, 10, 5);
        recorder().forget_events();
        ASSERT_EQ(set_window_size(w, WINDOW_TOP, c.x, c.y, c.width, c.height, c.flags), 1u)
            << "flags " << c.flags;
        WindowRectangle r{};
        query_window_position(w, &r);
        EXPECT_EQ(r.left, c.expected.left) << "flags " << c.flags;
        EXPECT_EQ(r.bottom, c.expected.bottom) << "flags " << c.flags;
        EXPECT_EQ(r.right, c.expected.right) << "flags " << c.flags;
        EXPECT_EQ(r.top, c.expected.top) << "flags " << c.flags;
        EXPECT_EQ(is_window_visible(w), c.visible ? 1u : 0u) << "flags " << c.flags;
        EXPECT_EQ(events(), c.event != nullptr ? Strings{c.event} : Strings{})
            << "flags " << c.flags;
    }
}

TEST_F(WindowSystemTest, WnSizePacksWidthLowAndHeightHigh) {
    const WindowHandle w = make(WINDOW_DESKTOP, 1, 0, 0, 3, 4);
    MessageParam old_size = 0;
    MessageParam new_size = 0;
    recorder().on("win1", WN_SIZE, [&](WindowHandle, MessageParam p1, MessageParam p2) {
        old_size = p1;
        new_size = p2;
        return MessageResult{0};
    });
    set_window_size(w, WINDOW_TOP, 0, 0, 400, 300, WINDOW_POS_SIZE);
    EXPECT_EQ(old_size, 0x00040003u);
    EXPECT_EQ(new_size, (300u << 16) | 400u);
}

TEST_F(WindowSystemTest, ZOrderPutsAWindowOnTopOrJustUnderASibling) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    const WindowHandle c = make(WINDOW_DESKTOP, 3);
    const auto order = [] {
        std::string names;
        for (WindowHandle w = query_first_child(WINDOW_DESKTOP); w != WINDOW_NONE;
             w = query_next_sibling(w)) {
            names += window_name(w) + " ";
        }
        return names;
    };
    EXPECT_EQ(order(), "win1 win2 win3 ");
    set_window_size(a, WINDOW_TOP, 0, 0, 0, 0, WINDOW_POS_ZORDER);
    EXPECT_EQ(order(), "win2 win3 win1 ");
    set_window_size(a, b, 0, 0, 0, 0, WINDOW_POS_ZORDER);
    EXPECT_EQ(order(), "win1 win2 win3 ");
    set_window_size(c, b, 0, 0, 0, 0, WINDOW_POS_ZORDER);
    EXPECT_EQ(order(), "win1 win3 win2 ");
    set_window_size(c, c, 0, 0, 0, 0, WINDOW_POS_ZORDER);
    EXPECT_EQ(order(), "win1 win3 win2 ") << "behind itself: stays";
    const WindowHandle inner = make(a, 4);
    set_window_size(b, inner, 0, 0, 0, 0, WINDOW_POS_ZORDER);
    EXPECT_EQ(order(), "win1 win3 win2 ") << "a window of another parent counts as the top";
    const WindowHandle d = create_child_window(WINDOW_DESKTOP, "win", nullptr, 0, 0, 0, 1, 1,
                                               WINDOW_NONE, a, 5, nullptr, nullptr);
    EXPECT_EQ(order(), "win5 win1 win3 win2 ") << "created just under a sibling";
    EXPECT_EQ(is_window(d), 1u);
}

TEST_F(WindowSystemTest, FocusMovesWithLoserToldFirst) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    std::vector<WindowHandle> focus_seen;
    recorder().on("win1", WN_SETFOCUS, [&](WindowHandle, MessageParam, MessageParam) {
        focus_seen.push_back(query_focus());
        return MessageResult{0};
    });
    recorder().forget_events();
    EXPECT_EQ(set_focus(WINDOW_DESKTOP, a), 1u);
    EXPECT_EQ(set_focus(WINDOW_DESKTOP, a), 1u);
    EXPECT_EQ(set_focus(WINDOW_DESKTOP, b), 1u);
    EXPECT_EQ(set_focus(WINDOW_DESKTOP, WINDOW_NONE), 1u);
    EXPECT_EQ(events(), (Strings{"win1 WN_SETFOCUS 1 none", "win1 WN_SETFOCUS 0 win2",
                                 "win2 WN_SETFOCUS 1 win1", "win2 WN_SETFOCUS 0 none"}))
        << "focusing the focus window again sends nothing";
    EXPECT_EQ(focus_seen, (std::vector<WindowHandle>{a, b})) << "the focus has moved when told";
    EXPECT_EQ(query_focus(), WINDOW_NONE);
    EXPECT_EQ(set_focus(WINDOW_DESKTOP, 0x55555u), 0u);
}

TEST_F(WindowSystemTest, LoserTakingTheFocusElsewhereWins) {
    const WindowHandle a = make(WINDOW_DESKTOP, 1);
    const WindowHandle b = make(WINDOW_DESKTOP, 2);
    const WindowHandle c = make(WINDOW_DESKTOP, 3);
    set_focus(WINDOW_DESKTOP, a);
    recorder().on("win1", WN_SETFOCUS, [&](WindowHandle, MessageParam p1, MessageParam) {
        if ((p1 & 0xFFFFu) == 0) {
            set_focus(WINDOW_DESKTOP, c);
        }
        return MessageResult{0};
    });
    recorder().forget_events();
    set_focus(WINDOW_DESKTOP, b);
    EXPECT_EQ(events(), (Strings{"win1 WN_SETFOCUS 0 win2", "win2 WN_SETFOCUS 0 win3",
                                 "win3 WN_SETFOCUS 1 win2"}));
    EXPECT_EQ(query_focus(), c);
}

TEST_F(WindowSystemTest, FocusInsideADestroyedSubtreeIsDropped) {
    const WindowHandle root = make(WINDOW_DESKTOP, 1);
    const WindowHandle child = make(root, 2);
    set_focus(WINDOW_DESKTOP, child);
    recorder().on("win1", WN_DESTROY, [&](WindowHandle, MessageParam, MessageParam) {
        EXPECT_EQ(set_focus(WINDOW_DESKTOP, root), 0u) << "a dying window cannot take the focus";
        return MessageResult{0};
    });
    recorder().forget_events();
    destroy_window(root);
    EXPECT_EQ(query_focus(), WINDOW_NONE);
    EXPECT_EQ(events(), (Strings{"win1 WN_DESTROY", "win2 WN_DESTROY"}))
        << "no WN_SETFOCUS to a dying window";
}

}  // namespace
