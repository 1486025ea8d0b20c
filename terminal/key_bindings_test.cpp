// The keys of errtxt view as a person used to less expects them.
#include "terminal/key_bindings.h"

#include <gtest/gtest.h>

#include "platform/window_system.h"

#include <curses.h>

namespace {

struct KeyCase {
    int key;
    const char* name;
    ViewerAction action;
    std::uint32_t virtual_key;  // what the edit control gets, 0 none
};

const KeyCase KEY_CASES[] = {
    {KEY_UP, "Up", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {'k', "k", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {'y', "y", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {KEY_DOWN, "Down", ViewerAction::LINE_DOWN, VIRTUAL_KEY_DOWN},
    {'j', "j", ViewerAction::LINE_DOWN, VIRTUAL_KEY_DOWN},
    {'\n', "Enter", ViewerAction::LINE_DOWN, VIRTUAL_KEY_DOWN},
    {KEY_LEFT, "Left", ViewerAction::COLUMN_LEFT, VIRTUAL_KEY_LEFT},
    {KEY_RIGHT, "Right", ViewerAction::COLUMN_RIGHT, VIRTUAL_KEY_RIGHT},
    {KEY_PPAGE, "PgUp", ViewerAction::PAGE_UP, VIRTUAL_KEY_PAGE_UP},
    {'b', "b", ViewerAction::PAGE_UP, VIRTUAL_KEY_PAGE_UP},
    {KEY_NPAGE, "PgDn", ViewerAction::PAGE_DOWN, VIRTUAL_KEY_PAGE_DOWN},
    {' ', "Space", ViewerAction::PAGE_DOWN, VIRTUAL_KEY_PAGE_DOWN},
    {'f', "f", ViewerAction::PAGE_DOWN, VIRTUAL_KEY_PAGE_DOWN},
    {KEY_HOME, "Home", ViewerAction::TOP, VIRTUAL_KEY_HOME},
    {'g', "g", ViewerAction::TOP, VIRTUAL_KEY_HOME},
    {KEY_END, "End", ViewerAction::BOTTOM, VIRTUAL_KEY_END},
    {'G', "G", ViewerAction::BOTTOM, VIRTUAL_KEY_END},
    {'q', "q", ViewerAction::CLOSE, 0},
    {27, "Esc", ViewerAction::CLOSE, 0},
    {'C' & 0x1F, "Ctrl-C", ViewerAction::CLOSE, 0},
    {ERR, "end of input", ViewerAction::CLOSE, 0},
    {'L' & 0x1F, "Ctrl-L", ViewerAction::REDRAW, 0},
    {KEY_RESIZE, "resize", ViewerAction::RESIZE, 0},
    {'x', "x", ViewerAction::UNKNOWN, 0},
    {KEY_F(1), "F1", ViewerAction::UNKNOWN, 0},
    {VIEWER_KEY_STRAY_ESCAPE, "Alt-j", ViewerAction::UNKNOWN, 0},
    {VIEWER_KEY_OTHER_MOUSE, "a click", ViewerAction::IGNORED, 0},
    {'d', "d", ViewerAction::HALF_PAGE_DOWN, 0},
    {'D' & 0x1F, "Ctrl-D", ViewerAction::HALF_PAGE_DOWN, 0},
    {'u', "u", ViewerAction::HALF_PAGE_UP, 0},
    {'U' & 0x1F, "Ctrl-U", ViewerAction::HALF_PAGE_UP, 0},
    {VIEWER_KEY_WHEEL_UP, "wheel up", ViewerAction::WHEEL_UP, 0},
    {VIEWER_KEY_WHEEL_DOWN, "wheel down", ViewerAction::WHEEL_DOWN, 0},
    {'/', "/", ViewerAction::SEARCH_FORWARD, 0},
    {'?', "?", ViewerAction::SEARCH_BACKWARD, 0},
    {'n', "n", ViewerAction::NEXT_MATCH, 0},
    {'N', "N", ViewerAction::PREVIOUS_MATCH, 0},
    {'h', "h", ViewerAction::HELP, 0},
};

TEST(KeyBindings, KeysAsInLess) {
    for (const KeyCase& c : KEY_CASES) {
        EXPECT_EQ(viewer_action(c.key), c.action) << c.name;
        EXPECT_EQ(virtual_key_for(viewer_action(c.key)), c.virtual_key) << c.name;
    }
}

// Space pages down in the viewer but closes a message box; q does not.
TEST(KeyBindings, MessageBoxClosesOnEnterSpaceOrEsc) {
    EXPECT_TRUE(closes_message_box('\n'));
    EXPECT_TRUE(closes_message_box('\r'));
    EXPECT_TRUE(closes_message_box(KEY_ENTER));
    EXPECT_TRUE(closes_message_box(' '));
    EXPECT_TRUE(closes_message_box(27));
    EXPECT_TRUE(closes_message_box('C' & 0x1F)) << "Ctrl-C";
    EXPECT_FALSE(closes_message_box('q'));
    EXPECT_FALSE(closes_message_box('j'));
    EXPECT_FALSE(closes_message_box(KEY_RESIZE));
}

}  // namespace
