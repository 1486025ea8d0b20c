// The session's events as one table for both front ends: the same key,
// pressed in a terminal (its library's codes and characters) and in the
// desktop window (GDK's key values), is the same event to the session, and
// asks for the same action.
#include <gtest/gtest.h>

#include "session/key_bindings.h"
#include "terminal/terminal_keys.h"
#include "window/window_keys.h"

// After the session's headers: the terminal library's names are meant here.
#include <curses.h>

namespace {

struct SharedKey {
    const char* name;
    TerminalInput terminal;
    guint keyval;
    GdkModifierType state;
    ViewerAction action;
};

constexpr auto NONE = static_cast<GdkModifierType>(0);
constexpr TerminalInput code(int key) { return {KEY_CODE_YES, static_cast<unsigned>(key)}; }
constexpr TerminalInput character(unsigned c) { return {OK, c}; }

const SharedKey SHARED_KEYS[] = {
    {"Up", code(KEY_UP), GDK_KEY_Up, NONE, ViewerAction::LINE_UP},
    {"Down", code(KEY_DOWN), GDK_KEY_Down, NONE, ViewerAction::LINE_DOWN},
    {"Left", code(KEY_LEFT), GDK_KEY_Left, NONE, ViewerAction::COLUMN_LEFT},
    {"Right", code(KEY_RIGHT), GDK_KEY_Right, NONE, ViewerAction::COLUMN_RIGHT},
    {"Page Up", code(KEY_PPAGE), GDK_KEY_Page_Up, NONE, ViewerAction::PAGE_UP},
    {"Page Down", code(KEY_NPAGE), GDK_KEY_Page_Down, NONE, ViewerAction::PAGE_DOWN},
    {"Home", code(KEY_HOME), GDK_KEY_Home, NONE, ViewerAction::TOP},
    {"End", code(KEY_END), GDK_KEY_End, NONE, ViewerAction::BOTTOM},
    {"Enter", character('\r'), GDK_KEY_Return, NONE, ViewerAction::LINE_DOWN},
    {"keypad Enter", code(KEY_ENTER), GDK_KEY_KP_Enter, NONE, ViewerAction::LINE_DOWN},
    {"Esc", character(27), GDK_KEY_Escape, NONE, ViewerAction::CLOSE},
    {"j", character('j'), GDK_KEY_j, NONE, ViewerAction::LINE_DOWN},
    {"k", character('k'), GDK_KEY_k, NONE, ViewerAction::LINE_UP},
    {"Space", character(' '), GDK_KEY_space, NONE, ViewerAction::PAGE_DOWN},
    {"G", character('G'), GDK_KEY_G, GDK_SHIFT_MASK, ViewerAction::BOTTOM},
    {"slash", character('/'), GDK_KEY_slash, NONE, ViewerAction::SEARCH_FORWARD},
    {"question mark", character('?'), GDK_KEY_question, GDK_SHIFT_MASK,
     ViewerAction::SEARCH_BACKWARD},
    {"n", character('n'), GDK_KEY_n, NONE, ViewerAction::NEXT_MATCH},
    {"h", character('h'), GDK_KEY_h, NONE, ViewerAction::HELP},
    {"q", character('q'), GDK_KEY_q, NONE, ViewerAction::CLOSE},
    {"Ctrl-D", character(0x04), GDK_KEY_d, GDK_CONTROL_MASK, ViewerAction::HALF_PAGE_DOWN},
    {"Ctrl-U", character(0x15), GDK_KEY_u, GDK_CONTROL_MASK, ViewerAction::HALF_PAGE_UP},
    {"Ctrl-L", character(0x0C), GDK_KEY_l, GDK_CONTROL_MASK, ViewerAction::REDRAW},
    {"Ctrl-B", character(0x02), GDK_KEY_b, GDK_CONTROL_MASK, ViewerAction::PAGE_UP},
    {"an accented letter", character(0xE9), GDK_KEY_eacute, NONE, ViewerAction::UNKNOWN},
    {"a Cyrillic letter", character(0x430), GDK_KEY_Cyrillic_a, NONE, ViewerAction::UNKNOWN},
    {"F5", code(KEY_F(5)), GDK_KEY_F5, NONE, ViewerAction::UNKNOWN},
};

TEST(FrontEndEvents, OneKeyIsOneEventInBoth) {
    for (const SharedKey& key : SHARED_KEYS) {
        SCOPED_TRACE(key.name);
        const ViewerEvent from_terminal = terminal_event(key.terminal);
        const WindowKey from_window = window_key(key.keyval, key.state);
        ASSERT_EQ(static_cast<int>(from_window.action),
                  static_cast<int>(DesktopAction::SESSION_EVENT));
        EXPECT_TRUE(from_window.event == from_terminal);
        EXPECT_EQ(static_cast<int>(viewer_action(from_terminal)), static_cast<int>(key.action));
    }
}

}  // namespace
