// The desktop window's keys as a table: each key value with its modifiers,
// and what it does: a desktop action, or the viewer session's event.
#include "window/window_keys.h"

#include <gtest/gtest.h>

#include "session/key_bindings.h"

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

WindowKey session(ViewerEvent event) { return {DesktopAction::SESSION_EVENT, event}; }
WindowKey key(ViewerKey k) { return session(ViewerEvent::pressed(k)); }
WindowKey typed(char32_t c) { return session(ViewerEvent::typed(c)); }
WindowKey desktop(DesktopAction action) {
    return {action, ViewerEvent::of(ViewerEvent::Kind::IGNORED)};
}
const WindowKey UNKNOWN = session(ViewerEvent::of(ViewerEvent::Kind::UNKNOWN));

const KeyCase KEY_CASES[] = {
    {"Ctrl+F opens the find bar", GDK_KEY_f, CONTROL, desktop(DesktopAction::FIND)},
    {"F3 finds the next", GDK_KEY_F3, NO_MODIFIER, desktop(DesktopAction::FIND_NEXT)},
    {"Shift+F3 the one before", GDK_KEY_F3, SHIFT, desktop(DesktopAction::FIND_PREVIOUS)},
    {"Esc is the session's Esc", GDK_KEY_Escape, NO_MODIFIER, key(ViewerKey::ESCAPE)},
    {"Ctrl+W ends the input", GDK_KEY_w, CONTROL, session(ViewerEvent::of(ViewerEvent::Kind::END))},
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
    {"Ctrl+Home the top", GDK_KEY_Home, CONTROL, key(ViewerKey::HOME)},
    {"Ctrl+End the last page", GDK_KEY_End, CONTROL, key(ViewerKey::END)},
    {"Page Up", GDK_KEY_Page_Up, NO_MODIFIER, key(ViewerKey::PAGE_UP)},
    {"Page Down", GDK_KEY_Page_Down, NO_MODIFIER, key(ViewerKey::PAGE_DOWN)},
    {"keypad Page Down", GDK_KEY_KP_Page_Down, NO_MODIFIER, key(ViewerKey::PAGE_DOWN)},
    {"Up", GDK_KEY_Up, NO_MODIFIER, key(ViewerKey::UP)},
    {"Down", GDK_KEY_Down, NO_MODIFIER, key(ViewerKey::DOWN)},
    {"Left", GDK_KEY_Left, NO_MODIFIER, key(ViewerKey::LEFT)},
    {"Right", GDK_KEY_Right, NO_MODIFIER, key(ViewerKey::RIGHT)},
    {"Home", GDK_KEY_Home, NO_MODIFIER, key(ViewerKey::HOME)},
    {"Enter", GDK_KEY_Return, NO_MODIFIER, key(ViewerKey::ENTER)},
    {"keypad Enter", GDK_KEY_KP_Enter, NO_MODIFIER, key(ViewerKey::ENTER)},
    {"Backspace", GDK_KEY_BackSpace, NO_MODIFIER, key(ViewerKey::BACKSPACE)},
    {"j as in less", GDK_KEY_j, NO_MODIFIER, typed(U'j')},
    {"q closes through the session", GDK_KEY_q, NO_MODIFIER, typed(U'q')},
    {"slash searches as in less", GDK_KEY_slash, NO_MODIFIER, typed(U'/')},
    {"question mark with Shift", GDK_KEY_question, SHIFT, typed(U'?')},
    {"capital G with Shift", GDK_KEY_G, SHIFT, typed(U'G')},
    {"Space", GDK_KEY_space, NO_MODIFIER, typed(U' ')},
    {"Ctrl+D half a page", GDK_KEY_d, CONTROL, typed(0x04)},
    {"Ctrl+U half a page up", GDK_KEY_u, CONTROL, typed(0x15)},
    {"Ctrl+L redraws", GDK_KEY_l, CONTROL, typed(0x0C)},
    {"Ctrl+Shift+L as Ctrl+L", GDK_KEY_L, static_cast<GdkModifierType>(CONTROL | SHIFT),
     typed(0x0C)},
    {"an accented letter, for a pattern", GDK_KEY_eacute, NO_MODIFIER, typed(0xE9)},
    {"a Cyrillic letter", GDK_KEY_Cyrillic_a, NO_MODIFIER, typed(0x430)},
    {"Alt+j is no key of the viewer", GDK_KEY_j, ALT, UNKNOWN},
    {"Ctrl+1 is no key of the viewer", GDK_KEY_1, CONTROL, UNKNOWN},
    {"F5 is unknown", GDK_KEY_F5, NO_MODIFIER, UNKNOWN},
    {"Shift alone does nothing", GDK_KEY_Shift_L, NO_MODIFIER, desktop(DesktopAction::NONE)},
    {"Ctrl alone does nothing", GDK_KEY_Control_R, CONTROL, desktop(DesktopAction::NONE)},
};

TEST(WindowKeys, Table) {
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.name);
        const WindowKey got = window_key(c.keyval, c.state);
        EXPECT_EQ(static_cast<int>(got.action), static_cast<int>(c.expected.action));
        EXPECT_TRUE(got.event == c.expected.event);
    }
}

// The keys a desktop reader scrolls with mean to the session what they mean
// in the terminal: bound actions, never an unknown key.
TEST(WindowKeys, ScrollingKeysAreViewerActions) {
    const struct {
        guint keyval;
        ViewerAction action;
    } keys[] = {
        {GDK_KEY_Up, ViewerAction::LINE_UP},       {GDK_KEY_Down, ViewerAction::LINE_DOWN},
        {GDK_KEY_Page_Up, ViewerAction::PAGE_UP},  {GDK_KEY_Page_Down, ViewerAction::PAGE_DOWN},
        {GDK_KEY_Home, ViewerAction::TOP},         {GDK_KEY_End, ViewerAction::BOTTOM},
        {GDK_KEY_Left, ViewerAction::COLUMN_LEFT}, {GDK_KEY_Right, ViewerAction::COLUMN_RIGHT},
        {GDK_KEY_q, ViewerAction::CLOSE},          {GDK_KEY_Escape, ViewerAction::CLOSE},
        {GDK_KEY_h, ViewerAction::HELP},           {GDK_KEY_Return, ViewerAction::LINE_DOWN},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(gdk_keyval_name(k.keyval));
        const WindowKey got = window_key(k.keyval, NO_MODIFIER);
        ASSERT_EQ(static_cast<int>(got.action), static_cast<int>(DesktopAction::SESSION_EVENT));
        EXPECT_EQ(static_cast<int>(viewer_action(got.event)), static_cast<int>(k.action));
    }
}

}  // namespace
