// Creation and destruction of windows: WN_CREATE inside the creation, a
// failed creation leaving nothing behind, WN_DESTROY order, dead handles.
#include <string>
#include <vector>

#include "platform/handle_table.h"
#include "platform/window_test_support.h"

namespace {

using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

TEST(HandleTable, ReleasedHandleNeverReachesTheSlotsNextOccupant) {
    platform::HandleTable<int, 8> table;
    const uint32_t first = table.acquire();
    ASSERT_NE(first, 0u);
    EXPECT_GE(first, 0x10000u) << "issued handles stay clear of 0 to 3";
    *table.lookup(first) = 42;
    table.release(first);
    const uint32_t second = table.acquire();
    EXPECT_EQ(platform::handle_slot(second), platform::handle_slot(first)) << "the slot is reused";
    EXPECT_NE(second, first);
    EXPECT_EQ(table.lookup(first), nullptr);
    ASSERT_NE(table.lookup(second), nullptr);
    EXPECT_EQ(*table.lookup(second), 0) << "a reused slot starts afresh";
    table.release(first);  // a stale release does nothing
    EXPECT_NE(table.lookup(second), nullptr);
}

TEST(HandleTable, FullTableAndFixedSlots) {
    platform::HandleTable<int, 6> table;
    EXPECT_EQ(table.acquire_fixed(1), 1u);
    EXPECT_EQ(table.acquire_fixed(1), 0u) << "a fixed slot is taken once";
    EXPECT_EQ(table.acquire_fixed(4), 0u) << "slot 4 is not a fixed one";
    EXPECT_NE(table.lookup(1), nullptr);
    EXPECT_EQ(table.lookup(0x10001u), nullptr) << "a fixed slot has generation 0 only";
    EXPECT_NE(table.acquire(), 0u);
    EXPECT_NE(table.acquire(), 0u);
    EXPECT_EQ(table.acquire(), 0u) << "slots 4 and 5 are all there is";
    EXPECT_EQ(table.used_count(), 3u);
    for (uint32_t handle : {0u, 2u, 3u, 7u, 0x10006u}) {
        EXPECT_EQ(table.lookup(handle), nullptr) << handle;
    }
}

TEST(HandleTable, GenerationWrapsPastZero) {
    platform::HandleTable<int, 5> table;
    uint32_t handle = table.acquire();
    for (int i = 0; i < 0x10000; ++i) {
        table.release(handle);
        handle = table.acquire();
        ASSERT_GE(handle, 0x10000u) << "after " << i << " reuses";
    }
}

TEST_F(WindowSystemTest, CreationSendsCreateInsideTheCall) {
    WindowHandle seen_parent = WINDOW_NONE;
    WindowRectangle seen_size{};
    recorder().on("win1", WN_CREATE, [&](WindowHandle w, MessageParam, MessageParam) {
        // The window is in the tree already and can make children.
        seen_parent = query_parent_window(w, WINDOW_RELATION_PARENT);
        query_window_rectangle(w, &seen_size);
        make(w, 2);
        return MessageResult{0};
    });
    const WindowHandle w = make(WINDOW_DESKTOP, 1, 3, 4, 20, 6);
    ASSERT_NE(w, WINDOW_NONE);
    EXPECT_EQ(events(), (Strings{"win1 WN_CREATE", "win2 WN_CREATE"}));
    EXPECT_EQ(seen_parent, WINDOW_DESKTOP);
    EXPECT_EQ(seen_size.right, 20);
    EXPECT_EQ(seen_size.top, 6);
    EXPECT_EQ(window_test::window_name(query_first_child(w)), "win2");

    WindowRectangle position{};
    ASSERT_NE(query_window_position(w, &position), 0u);
    EXPECT_EQ(position.left, 3);
    EXPECT_EQ(position.bottom, 4);
    EXPECT_EQ(position.right, 23);
    EXPECT_EQ(position.top, 10);
    EXPECT_EQ(query_window_id(w), 1u);
    EXPECT_EQ(query_parent_window(w, WINDOW_RELATION_OWNER), WINDOW_DESKTOP);
    EXPECT_EQ(query_parent_window(w, 7), WINDOW_NONE);
}

TEST_F(WindowSystemTest, ReservedMemoryOfANewWindowIsZeroEvenInAReusedSlot) {
    const WindowHandle first = make(WINDOW_DESKTOP, 1);
    ASSERT_NE(set_reserved_word(first, 0, 0xDEADBEEF), 0u);
    ASSERT_NE(set_reserved_word(first, 4, 0x12345678), 0u);
    destroy_window(first);
    const WindowHandle second = make(WINDOW_DESKTOP, 2);
    ASSERT_EQ(platform::handle_slot(second), platform::handle_slot(first));
    EXPECT_EQ(query_reserved_word(second, 0), 0u);
    EXPECT_EQ(query_reserved_word(second, 4), 0u);
}

TEST_F(WindowSystemTest, ReservedWordBounds) {
    const WindowHandle w = make(WINDOW_DESKTOP, 1);
    struct Case {
        int32_t offset;
        bool valid;
    };
    const Case cases[] = {{0, true},  {4, true},   {2, true},  {5, false},
                          {8, false}, {-1, false}, {-4, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(set_reserved_word(w, c.offset, 0xA5A5A5A5u), c.valid ? 1u : 0u)
            << "offset " << c.offset;
        EXPECT_EQ(query_reserved_word(w, c.offset), c.valid ? 0xA5A5A5A5u : 0u)
            << "offset " << c.offset;
    }
    EXPECT_EQ(set_reserved_word(WINDOW_NONE, 0, 1), 0u);
    EXPECT_EQ(query_reserved_word(WINDOW_DESKTOP, 0), 0u) << "the desktop reserves nothing";
}

TEST_F(WindowSystemTest, FailedCreationLeavesNothingBehind) {
    WindowHandle child = WINDOW_NONE;
    recorder().on("win1", WN_CREATE, [&](WindowHandle w, MessageParam, MessageParam) {
        child = make(w, 2);
        return MessageResult{1};
    });
    EXPECT_EQ(make(WINDOW_DESKTOP, 1), WINDOW_NONE);
    // The child was made and is destroyed properly; the failed window was
    // never made and hears nothing more.
    EXPECT_EQ(events(), (Strings{"win1 WN_CREATE", "win2 WN_CREATE", "win2 WN_DESTROY"}));
    EXPECT_EQ(is_window(child), 0u);
    EXPECT_EQ(query_first_child(WINDOW_DESKTOP), WINDOW_NONE);
}

TEST_F(WindowSystemTest, FailedClientCreationTakesItsFrameWithIt) {
    recorder().on("client", WN_CREATE,
                  [](WindowHandle, MessageParam, MessageParam) { return MessageResult{1}; });
    uint32_t flags = 0;
    WindowHandle client = 0xFFFFu;
    EXPECT_EQ(create_frame_window(WINDOW_DESKTOP, 0, &flags, "client", "t", 0, 0, 0, &client),
              WINDOW_NONE);
    EXPECT_EQ(client, WINDOW_NONE);
    EXPECT_EQ(events(), (Strings{"client WN_CREATE"}));
    EXPECT_EQ(query_first_child(WINDOW_DESKTOP), WINDOW_NONE);
}

TEST_F(WindowSystemTest, CreationRefusedWithoutAnyMessage) {
    const WindowHandle gone = make(WINDOW_DESKTOP, 9);
    destroy_window(gone);
    struct Case {
        const char* what;
        WindowHandle parent;
        const char* window_class;
    };
    const Case cases[] = {
        {"unknown class", WINDOW_DESKTOP, "nothing"},
        {"null class", WINDOW_DESKTOP, nullptr},
        {"no parent", WINDOW_NONE, "win"},
        {"dead parent", gone, "win"},
        {"top handle as parent", WINDOW_TOP, "win"},
    };
    for (const Case& c : cases) {
        recorder().forget_events();
        EXPECT_EQ(create_child_window(c.parent, c.window_class, nullptr, 0, 0, 0, 1, 1, WINDOW_NONE,
                                      WINDOW_TOP, 1, nullptr, nullptr),
                  WINDOW_NONE)
            << c.what;
        EXPECT_TRUE(events().empty()) << c.what;
    }
    WindowHandle client = 1;
    uint32_t flags = 0;
    EXPECT_EQ(create_frame_window(WINDOW_DESKTOP, 0, &flags, "nothing", "t", 0, 0, 0, &client),
              WINDOW_NONE);
    EXPECT_EQ(client, WINDOW_NONE);
    EXPECT_EQ(query_first_child(WINDOW_DESKTOP), WINDOW_NONE);
}

TEST_F(WindowSystemTest, DestructionNotifiesParentsBeforeChildrenThenKillsAllHandles) {
    const WindowHandle root = make(WINDOW_DESKTOP, 1);
    const WindowHandle left = make(root, 2);
    const WindowHandle right = make(root, 3);
    const WindowHandle deep = make(left, 4);
    const WindowHandle other = make(WINDOW_DESKTOP, 5);
    std::vector<uint32_t> alive_during_destroy;
    recorder().on("win1", WN_DESTROY, [&](WindowHandle, MessageParam, MessageParam) {
        // Sends to the subtree still arrive while it is being destroyed.
        send_message(deep, WN_USER, 0, 0);
        alive_during_destroy = {is_window(root), is_window(left), is_window(right),
                                is_window(deep)};
        return MessageResult{0};
    });
    recorder().forget_events();
    ASSERT_EQ(destroy_window(root), 1u);
    EXPECT_EQ(events(), (Strings{"win1 WN_DESTROY", "win4 WN_USER+0 0 0", "win2 WN_DESTROY",
                                 "win4 WN_DESTROY", "win3 WN_DESTROY"}));
    EXPECT_EQ(alive_during_destroy, (std::vector<uint32_t>{1, 1, 1, 1}));

    recorder().forget_events();
    for (WindowHandle dead : {root, left, right, deep}) {
        EXPECT_EQ(is_window(dead), 0u);
        EXPECT_EQ(send_message(dead, WN_USER, 0, 0), 0u);
        EXPECT_EQ(post_message(dead, WN_USER, 0, 0), 0u);
        EXPECT_EQ(destroy_window(dead), 0u);
    }
    run_until_idle();  // paints the survivor, nobody else
    EXPECT_EQ(events(), (Strings{"win5 WN_PAINT"}));
    EXPECT_EQ(is_window(other), 1u);
    EXPECT_EQ(query_first_child(WINDOW_DESKTOP), other);
}

TEST_F(WindowSystemTest, DestroyInsideWnDestroyOfTheSameWindowIsHarmless) {
    const WindowHandle root = make(WINDOW_DESKTOP, 1);
    const WindowHandle child = make(root, 2);
    recorder().on("win2", WN_DESTROY, [&](WindowHandle w, MessageParam, MessageParam) {
        EXPECT_EQ(destroy_window(root), 1u);
        EXPECT_EQ(destroy_window(w), 1u);
        // New windows under a dying parent are refused.
        EXPECT_EQ(make(w, 3), WINDOW_NONE);
        return MessageResult{0};
    });
    recorder().forget_events();
    destroy_window(root);
    EXPECT_EQ(events(), (Strings{"win1 WN_DESTROY", "win2 WN_DESTROY"}));
    EXPECT_EQ(is_window(child), 0u);
}

TEST_F(WindowSystemTest, ProcedureKeepsRunningWhileItsWindowIsDestroyed) {
    // The client's WN_CLOSE destroys its own frame and then goes on working.
    uint32_t flags = 0;
    WindowHandle client = WINDOW_NONE;
    const WindowHandle frame =
        create_frame_window(WINDOW_DESKTOP, 0, &flags, "client", "t", 0, 0, 0, &client);
    ASSERT_NE(frame, WINDOW_NONE);
    bool continued = false;
    recorder().on("client", WN_CLOSE, [&](WindowHandle w, MessageParam, MessageParam) {
        destroy_window(query_parent_window(w, WINDOW_RELATION_PARENT));
        continued = is_window(w) == 0 && query_reserved_word(w, 4) == 0;
        return MessageResult{5};
    });
    recorder().forget_events();
    EXPECT_EQ(send_message(frame, WN_CLOSE, 0, 0), 5u);
    EXPECT_TRUE(continued);
    EXPECT_EQ(events(), (Strings{"client WN_CLOSE", "client WN_DESTROY"}));
    EXPECT_EQ(is_window(frame), 0u);
}

TEST_F(WindowSystemTest, StaleHandleAfterSlotReuseReachesNothing) {
    const WindowHandle old_window = make(WINDOW_DESKTOP, 1, 1, 2, 3, 4);
    destroy_window(old_window);
    const WindowHandle new_window = make(WINDOW_DESKTOP, 2, 5, 6, 7, 8);
    ASSERT_EQ(platform::handle_slot(new_window), platform::handle_slot(old_window));
    ASSERT_NE(new_window, old_window);
    recorder().forget_events();
    WindowRectangle r{};
    EXPECT_EQ(send_message(old_window, WN_USER, 1, 2), 0u);
    EXPECT_EQ(post_message(old_window, WN_USER, 1, 2), 0u);
    EXPECT_EQ(query_window_rectangle(old_window, &r), 0u);
    EXPECT_EQ(query_window_id(old_window), 0u);
    EXPECT_EQ(set_reserved_word(old_window, 0, 1), 0u);
    EXPECT_EQ(set_window_size(old_window, WINDOW_TOP, 0, 0, 1, 1, WINDOW_POS_SIZE), 0u);
    EXPECT_EQ(destroy_window(old_window), 0u);
    EXPECT_EQ(set_focus(WINDOW_DESKTOP, old_window), 0u);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(is_window(new_window), 1u);
    EXPECT_EQ(query_reserved_word(new_window, 0), 0u);
    ASSERT_NE(query_window_rectangle(new_window, &r), 0u);
    EXPECT_EQ(r.right, 7);
}

TEST_F(WindowSystemTest, DesktopAlwaysExistsAndCannotBeDestroyed) {
    EXPECT_EQ(is_window(WINDOW_DESKTOP), 1u);
    EXPECT_EQ(destroy_window(WINDOW_DESKTOP), 0u);
    EXPECT_EQ(is_window(WINDOW_DESKTOP), 1u);
    for (WindowHandle never : {WINDOW_NONE, 2u, WINDOW_TOP}) {
        EXPECT_EQ(is_window(never), 0u) << never;
    }
    WindowRectangle r{};
    ASSERT_NE(query_window_rectangle(WINDOW_DESKTOP, &r), 0u);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.top, 24);
    ASSERT_NE(set_surface_size(100, 30), 0u);
    ASSERT_NE(query_window_rectangle(WINDOW_DESKTOP, &r), 0u);
    EXPECT_EQ(r.right, 100);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(set_window_size(WINDOW_DESKTOP, WINDOW_TOP, 0, 0, 5, 5, WINDOW_POS_SIZE), 0u);
}

}  // namespace
