#include "window/window_keys.h"

#include "terminal/key_bindings.h"

// After the platform's headers: the terminal library's key codes are the
// viewer session's key codes.
#include <curses.h>

namespace {

constexpr int control(char letter) { return letter & 0x1F; }

struct NamedKey {
    guint keyval;
    int session_key;
};

// Keys without a character, as the terminal library names them.
constexpr NamedKey NAMED_KEYS[] = {
    {GDK_KEY_Up, KEY_UP},
    {GDK_KEY_KP_Up, KEY_UP},
    {GDK_KEY_Down, KEY_DOWN},
    {GDK_KEY_KP_Down, KEY_DOWN},
    {GDK_KEY_Left, KEY_LEFT},
    {GDK_KEY_KP_Left, KEY_LEFT},
    {GDK_KEY_Right, KEY_RIGHT},
    {GDK_KEY_KP_Right, KEY_RIGHT},
    {GDK_KEY_Page_Up, KEY_PPAGE},
    {GDK_KEY_KP_Page_Up, KEY_PPAGE},
    {GDK_KEY_Page_Down, KEY_NPAGE},
    {GDK_KEY_KP_Page_Down, KEY_NPAGE},
    {GDK_KEY_Home, KEY_HOME},
    {GDK_KEY_KP_Home, KEY_HOME},
    {GDK_KEY_End, KEY_END},
    {GDK_KEY_KP_End, KEY_END},
    {GDK_KEY_Return, '\n'},
    {GDK_KEY_KP_Enter, '\n'},
    {GDK_KEY_BackSpace, KEY_BACKSPACE},
};

bool is_modifier(guint keyval) {
    switch (keyval) {
        case GDK_KEY_Shift_L:
        case GDK_KEY_Shift_R:
        case GDK_KEY_Control_L:
        case GDK_KEY_Control_R:
        case GDK_KEY_Alt_L:
        case GDK_KEY_Alt_R:
        case GDK_KEY_Meta_L:
        case GDK_KEY_Meta_R:
        case GDK_KEY_Super_L:
        case GDK_KEY_Super_R:
        case GDK_KEY_Caps_Lock:
        case GDK_KEY_Num_Lock:
        case GDK_KEY_ISO_Level3_Shift: return true;
        default: return false;
    }
}

WindowKey session(int key) { return {DesktopAction::SESSION_KEY, key}; }

WindowKey with_control(guint keyval) {
    switch (keyval) {
        case GDK_KEY_f:
        case GDK_KEY_F: return {DesktopAction::FIND, 0};
        case GDK_KEY_c:
        case GDK_KEY_C:
        case GDK_KEY_Insert: return {DesktopAction::COPY, 0};
        case GDK_KEY_a:
        case GDK_KEY_A: return {DesktopAction::SELECT_ALL, 0};
        case GDK_KEY_w:
        case GDK_KEY_W: return {DesktopAction::CLOSE, 0};
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add: return {DesktopAction::ZOOM_IN, 0};
        case GDK_KEY_minus:
        case GDK_KEY_KP_Subtract: return {DesktopAction::ZOOM_OUT, 0};
        case GDK_KEY_0:
        case GDK_KEY_KP_0: return {DesktopAction::ZOOM_RESET, 0};
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: return session(KEY_HOME);
        case GDK_KEY_End:
        case GDK_KEY_KP_End: return session(KEY_END);
        default: break;
    }
    // The session's other control keys (Ctrl+D, Ctrl+U, Ctrl+L...), as a
    // terminal sends them.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return session(control(static_cast<char>(keyval)));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return session(control(static_cast<char>(keyval)));
    return session(VIEWER_KEY_STRAY_ESCAPE);
}

}  // namespace

WindowKey window_key(guint keyval, GdkModifierType state) {
    if (is_modifier(keyval)) return {DesktopAction::NONE, 0};
    if (keyval == GDK_KEY_F3)
        return {
            (state & GDK_SHIFT_MASK) != 0 ? DesktopAction::FIND_PREVIOUS : DesktopAction::FIND_NEXT,
            0};
    if (keyval == GDK_KEY_Escape) return {DesktopAction::CLOSE, 0};
    if ((state & GDK_ALT_MASK) != 0) return session(VIEWER_KEY_STRAY_ESCAPE);
    if ((state & GDK_CONTROL_MASK) != 0) return with_control(keyval);
    for (const NamedKey& named : NAMED_KEYS)
        if (named.keyval == keyval) return session(named.session_key);
    // A character: printable ASCII is the session's key; anything else is
    // a key the session does not know (the bell rings).
    const guint32 character = gdk_keyval_to_unicode(keyval);
    if (character >= 0x20 && character <= 0x7E) return session(static_cast<int>(character));
    return session(VIEWER_KEY_STRAY_ESCAPE);
}
