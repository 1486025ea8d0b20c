// The viewer's keys as a person used to less expects them, the same for
// every front end.
#include "session/key_bindings.h"

#include <gtest/gtest.h>

#include "platform/window_system.h"

namespace {

constexpr char32_t control(char letter) { return static_cast<char32_t>(letter & 0x1F); }

ViewerEvent key(ViewerKey k) { return ViewerEvent::pressed(k); }
ViewerEvent typed(char32_t c) { return ViewerEvent::typed(c); }
ViewerEvent of(ViewerEvent::Kind kind) { return ViewerEvent::of(kind); }

struct KeyCase {
    ViewerEvent event;
    const char* name;
    ViewerAction action;
    std::uint32_t virtual_key;  // what the edit control gets, 0 none
};

const KeyCase KEY_CASES[] = {
    {key(ViewerKey::UP), "Up", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {typed(U'k'), "k", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {typed(U'y'), "y", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {typed(control('P')), "Ctrl-P", ViewerAction::LINE_UP, VIRTUAL_KEY_UP},
    {key(ViewerKey::DOWN), "Down", ViewerAction::LINE_DOWN, VIRTUAL_KEY_DOWN},
    {typed(U'j'), "j", ViewerAction::LINE_DOWN, VIRTUAL_KEY_DOWN},
    {key(ViewerKey::ENTER), "Enter", ViewerAction::LINE_DOWN, VIRTUAL_KEY_DOWN},
    {key(ViewerKey::LEFT), "Left", ViewerAction::COLUMN_LEFT, VIRTUAL_KEY_LEFT},
    {key(ViewerKey::RIGHT), "Right", ViewerAction::COLUMN_RIGHT, VIRTUAL_KEY_RIGHT},
    {key(ViewerKey::PAGE_UP), "PgUp", ViewerAction::PAGE_UP, VIRTUAL_KEY_PAGE_UP},
    {typed(U'b'), "b", ViewerAction::PAGE_UP, VIRTUAL_KEY_PAGE_UP},
    {key(ViewerKey::PAGE_DOWN), "PgDn", ViewerAction::PAGE_DOWN, VIRTUAL_KEY_PAGE_DOWN},
    {typed(U' '), "Space", ViewerAction::PAGE_DOWN, VIRTUAL_KEY_PAGE_DOWN},
    {typed(U'f'), "f", ViewerAction::PAGE_DOWN, VIRTUAL_KEY_PAGE_DOWN},
    {key(ViewerKey::HOME), "Home", ViewerAction::TOP, VIRTUAL_KEY_HOME},
    {typed(U'g'), "g", ViewerAction::TOP, VIRTUAL_KEY_HOME},
    {key(ViewerKey::END), "End", ViewerAction::BOTTOM, VIRTUAL_KEY_END},
    {typed(U'G'), "G", ViewerAction::BOTTOM, VIRTUAL_KEY_END},
    {typed(U'q'), "q", ViewerAction::CLOSE, 0},
    {key(ViewerKey::ESCAPE), "Esc", ViewerAction::CLOSE, 0},
    {typed(control('C')), "Ctrl-C", ViewerAction::CLOSE, 0},
    {of(ViewerEvent::Kind::END), "end of input", ViewerAction::CLOSE, 0},
    {typed(control('L')), "Ctrl-L", ViewerAction::REDRAW, 0},
    {of(ViewerEvent::Kind::RESIZE), "resize", ViewerAction::RESIZE, 0},
    {typed(U'x'), "x", ViewerAction::UNKNOWN, 0},
    {typed(U'\u00f6'), "o umlaut", ViewerAction::UNKNOWN, 0},
    {key(ViewerKey::BACKSPACE), "Backspace", ViewerAction::UNKNOWN, 0},
    {of(ViewerEvent::Kind::UNKNOWN), "Alt-j", ViewerAction::UNKNOWN, 0},
    {of(ViewerEvent::Kind::IGNORED), "a click", ViewerAction::IGNORED, 0},
    {typed(U'd'), "d", ViewerAction::HALF_PAGE_DOWN, 0},
    {typed(control('D')), "Ctrl-D", ViewerAction::HALF_PAGE_DOWN, 0},
    {typed(U'u'), "u", ViewerAction::HALF_PAGE_UP, 0},
    {typed(control('U')), "Ctrl-U", ViewerAction::HALF_PAGE_UP, 0},
    {key(ViewerKey::WHEEL_UP), "wheel up", ViewerAction::WHEEL_UP, 0},
    {key(ViewerKey::WHEEL_DOWN), "wheel down", ViewerAction::WHEEL_DOWN, 0},
    {key(ViewerKey::WHEEL_LEFT), "wheel left", ViewerAction::WHEEL_LEFT, 0},
    {key(ViewerKey::WHEEL_RIGHT), "wheel right", ViewerAction::WHEEL_RIGHT, 0},
    {typed(U'%'), "%", ViewerAction::PERCENT, 0},
    {typed(U'p'), "p", ViewerAction::PERCENT, 0},
    {typed(U'/'), "/", ViewerAction::SEARCH_FORWARD, 0},
    {typed(U'?'), "?", ViewerAction::SEARCH_BACKWARD, 0},
    {typed(U'n'), "n", ViewerAction::NEXT_MATCH, 0},
    {typed(U'N'), "N", ViewerAction::PREVIOUS_MATCH, 0},
    {typed(U'='), "=", ViewerAction::POSITION, 0},
    {typed(control('G')), "Ctrl-G", ViewerAction::POSITION, 0},
    {typed(U'-'), "-", ViewerAction::OPTION, 0},
    {typed(U'h'), "h", ViewerAction::HELP, 0},
    {ViewerEvent::asked(ViewerAction::NEXT_MATCH), "F3 (a command)", ViewerAction::NEXT_MATCH, 0},
};

TEST(KeyBindings, KeysAsInLess) {
    for (const KeyCase& c : KEY_CASES) {
        EXPECT_EQ(viewer_action(c.event), c.action) << c.name;
        EXPECT_EQ(virtual_key_for(viewer_action(c.event)), c.virtual_key) << c.name;
    }
}

TEST(KeyBindings, CountDigits) {
    EXPECT_EQ(count_digit(typed(U'0')), 0);
    EXPECT_EQ(count_digit(typed(U'7')), 7);
    EXPECT_EQ(count_digit(typed(U'9')), 9);
    EXPECT_EQ(count_digit(typed(U'a')), -1);
    EXPECT_EQ(count_digit(typed(U'\u0667')), -1) << "an Arabic-Indic seven is no count";
    EXPECT_EQ(count_digit(key(ViewerKey::DOWN)), -1);
}

// Space pages down in the viewer but closes a message box; q does not.
TEST(KeyBindings, MessageBoxClosesOnEnterSpaceOrEsc) {
    EXPECT_TRUE(closes_message_box(key(ViewerKey::ENTER)));
    EXPECT_TRUE(closes_message_box(typed(U' ')));
    EXPECT_TRUE(closes_message_box(key(ViewerKey::ESCAPE)));
    EXPECT_TRUE(closes_message_box(typed(control('C')))) << "Ctrl-C";
    EXPECT_TRUE(closes_message_box(of(ViewerEvent::Kind::END)));
    EXPECT_FALSE(closes_message_box(typed(U'q')));
    EXPECT_FALSE(closes_message_box(typed(U'j')));
    EXPECT_FALSE(closes_message_box(of(ViewerEvent::Kind::RESIZE)));
}

}  // namespace
