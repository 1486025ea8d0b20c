// The desktop window's keys as a table: each key value with its modifiers,
// and what it does.
#include "window/window_keys.h"

#include <gtest/gtest.h>

#include "terminal/key_bindings.h"

// After the platform's headers: the session's key codes are the terminal
// library's.
#include <curses.h>

namespace {

struct KeyCase {
    const char* name;
    guint keyval;
    GdkModifierType state;
    WindowKey expected;
};

constexpr auto NO_MODIFIER = static_cast<GdkModifierType>(0);
constexpr GdkModifierType CONTROL = GDK_CONTROL_MASK;
constexpr GdkModifierType SHIFT = GDK_SHIFT_MASK;
constexpr GdkModifierType ALT = GDK_ALT_MASK;

WindowKey session(int key) { return {DesktopAction::SESSION_KEY, key}; }
WindowKey desktop(DesktopAction action) { return {action, 0}; }

const KeyCase KEY_CASES[] = {
    {"Ctrl+F opens the find bar", GDK_KEY_f, CONTROL, desktop(DesktopAction::FIND)},
    {"F3 finds the next", GDK_KEY_F3, NO_MODIFIER, desktop(DesktopAction::FIND_NEXT)},
    {"Shift+F3 the one before", GDK_KEY_F3, SHIFT, desktop(DesktopAction::FIND_PREVIOUS)},
    {"Esc closes", GDK_KEY_Escape, NO_MODIFIER, desktop(DesktopAction::CLOSE)},
    {"Ctrl+W closes", GDK_KEY_w, CONTROL, desktop(DesktopAction::CLOSE)},
    {"Ctrl+C copies", GDK_KEY_c, CONTROL, desktop(DesktopAction::COPY)},
    {"Ctrl+C with Caps Lock", GDK_KEY_C, CONTROL, desktop(DesktopAction::COPY)},
    {"Ctrl+Insert copies", GDK_KEY_Insert, CONTROL, desktop(DesktopAction::COPY)},
    {"Ctrl+A selects all", GDK_KEY_a, CONTROL, desktop(DesktopAction::SELECT_ALL)},
    {"Ctrl+plus zooms in", GDK_KEY_plus, static_cast<GdkModifierType>(CONTROL | SHIFT),
     desktop(DesktopAction::ZOOM_IN)},
    {"Ctrl+= zooms in", GDK_KEY_equal, CONTROL, desktop(DesktopAction::ZOOM_IN)},
    {"Ctrl+keypad plus", GDK_KEY_KP_Add, CONTROL, desktop(DesktopAction::ZOOM_IN)},
    {"Ctrl+minus zooms out", GDK_KEY_minus, CONTROL, desktop(DesktopAction::ZOOM_OUT)},
    {"Ctrl+0 back to the desktop's size", GDK_KEY_0, CONTROL, desktop(DesktopAction::ZOOM_RESET)},
    {"Ctrl+Home the top", GDK_KEY_Home, CONTROL, session(KEY_HOME)},
    {"Ctrl+End the last page", GDK_KEY_End, CONTROL, session(KEY_END)},
    {"Page Up", GDK_KEY_Page_Up, NO_MODIFIER, session(KEY_PPAGE)},
    {"Page Down", GDK_KEY_Page_Down, NO_MODIFIER, session(KEY_NPAGE)},
    {"keypad Page Down", GDK_KEY_KP_Page_Down, NO_MODIFIER, session(KEY_NPAGE)},
    {"Up", GDK_KEY_Up, NO_MODIFIER, session(KEY_UP)},
    {"Down", GDK_KEY_Down, NO_MODIFIER, session(KEY_DOWN)},
    {"Left", GDK_KEY_Left, NO_MODIFIER, session(KEY_LEFT)},
    {"Right", GDK_KEY_Right, NO_MODIFIER, session(KEY_RIGHT)},
    {"Home", GDK_KEY_Home, NO_MODIFIER, session(KEY_HOME)},
    {"Enter a line down", GDK_KEY_Return, NO_MODIFIER, session('\n')},
    {"j as in less", GDK_KEY_j, NO_MODIFIER, session('j')},
    {"q closes through the session", GDK_KEY_q, NO_MODIFIER, session('q')},
    {"slash searches as in less", GDK_KEY_slash, NO_MODIFIER, session('/')},
    {"question mark with Shift", GDK_KEY_question, SHIFT, session('?')},
    {"capital G with Shift", GDK_KEY_G, SHIFT, session('G')},
    {"tilde, the last printable", GDK_KEY_asciitilde, SHIFT, session('~')},
    {"Space a page", GDK_KEY_space, NO_MODIFIER, session(' ')},
    {"Ctrl+D half a page", GDK_KEY_d, CONTROL, session(0x04)},
    {"Ctrl+U half a page up", GDK_KEY_u, CONTROL, session(0x15)},
    {"Ctrl+L redraws", GDK_KEY_l, CONTROL, session(0x0C)},
    {"an accented letter is not a viewer key", GDK_KEY_eacute, NO_MODIFIER,
     session(VIEWER_KEY_STRAY_ESCAPE)},
    {"a letter beyond Latin-1 never reads as a terminal key", GDK_KEY_Cyrillic_a, NO_MODIFIER,
     session(VIEWER_KEY_STRAY_ESCAPE)},
    {"Alt+j is no key of the viewer", GDK_KEY_j, ALT, session(VIEWER_KEY_STRAY_ESCAPE)},
    {"F5 is unknown", GDK_KEY_F5, NO_MODIFIER, session(VIEWER_KEY_STRAY_ESCAPE)},
    {"Shift alone does nothing", GDK_KEY_Shift_L, NO_MODIFIER, desktop(DesktopAction::NONE)},
    {"Ctrl alone does nothing", GDK_KEY_Control_R, CONTROL, desktop(DesktopAction::NONE)},
};

TEST(WindowKeys, Table) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        const WindowKey got = window_key(c.keyval, c.state);
        EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.expected.action));
        EXPECT_EQ(got.session_key, c.expected.session_key);
    }
}

// Every key the window hands the session means to it what it means in the
// terminal: the session's actions, never an unknown key for a mapped one.
TEST(WindowKeys, SessionKeysAreViewerActions) {
    const guint mapped[] = {GDK_KEY_Up,   GDK_KEY_Down, GDK_KEY_Page_Up, GDK_KEY_Page_Down,
                            GDK_KEY_Home, GDK_KEY_End,  GDK_KEY_Left,    GDK_KEY_Right,
                            GDK_KEY_q,    GDK_KEY_n,    GDK_KEY_h,       GDK_KEY_Return};
    for (const guint keyval : mapped) {
        SCOPED_TRACE(gdk_keyval_name(keyval));
        const WindowKey got = window_key(keyval, NO_MODIFIER);
        ASSERT_EQ(static_cast<int>(got.action), static_cast<int>(DesktopAction::SESSION_KEY));
        EXPECT_NE(static_cast<int>(viewer_action(got.session_key)),
                  static_cast<int>(ViewerAction::UNKNOWN));
    }
}

}  // namespace
