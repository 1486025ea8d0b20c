#include "window/window_keys.h"

#include <optional>

namespace {

constexpr char32_t control(char32_t letter) { return letter & 0x1F; }

struct NamedKey {
    guint keyval;
    ViewerKey key;
};

// Keys without a character.
constexpr NamedKey NAMED_KEYS[] = {
    {GDK_KEY_Up, ViewerKey::UP},
    {GDK_KEY_KP_Up, ViewerKey::UP},
    {GDK_KEY_Down, ViewerKey::DOWN},
    {GDK_KEY_KP_Down, ViewerKey::DOWN},
    {GDK_KEY_Left, ViewerKey::LEFT},
    {GDK_KEY_KP_Left, ViewerKey::LEFT},
    {GDK_KEY_Right, ViewerKey::RIGHT},
    {GDK_KEY_KP_Right, ViewerKey::RIGHT},
    {GDK_KEY_Page_Up, ViewerKey::PAGE_UP},
    {GDK_KEY_KP_Page_Up, ViewerKey::PAGE_UP},
    {GDK_KEY_Page_Down, ViewerKey::PAGE_DOWN},
    {GDK_KEY_KP_Page_Down, ViewerKey::PAGE_DOWN},
    {GDK_KEY_Home, ViewerKey::HOME},
    {GDK_KEY_KP_Home, ViewerKey::HOME},
    {GDK_KEY_End, ViewerKey::END},
    {GDK_KEY_KP_End, ViewerKey::END},
    {GDK_KEY_Return, ViewerKey::ENTER},
    {GDK_KEY_KP_Enter, ViewerKey::ENTER},
    {GDK_KEY_ISO_Enter, ViewerKey::ENTER},
    {GDK_KEY_BackSpace, ViewerKey::BACKSPACE},
    {GDK_KEY_Escape, ViewerKey::ESCAPE},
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

WindowKey desktop(DesktopAction action) {
    return {action, ViewerEvent::of(ViewerEvent::Kind::IGNORED)};
}
WindowKey session(ViewerEvent event) { return {DesktopAction::SESSION_EVENT, event}; }
WindowKey unknown() { return session(ViewerEvent::of(ViewerEvent::Kind::UNKNOWN)); }

std::optional<ViewerKey> named_key(guint keyval) {
    for (const NamedKey& named : NAMED_KEYS)
        if (named.keyval == keyval) return named.key;
    return std::nullopt;
}

WindowKey with_control(guint keyval) {
    switch (keyval) {
        case GDK_KEY_f:
        case GDK_KEY_F: return desktop(DesktopAction::FIND);
        case GDK_KEY_c:
        case GDK_KEY_C:
        case GDK_KEY_Insert: return desktop(DesktopAction::COPY);
        case GDK_KEY_a:
        case GDK_KEY_A: return desktop(DesktopAction::SELECT_ALL);
        case GDK_KEY_w:
        case GDK_KEY_W: return session(ViewerEvent::of(ViewerEvent::Kind::END));
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add: return desktop(DesktopAction::ZOOM_IN);
        case GDK_KEY_minus:
        case GDK_KEY_KP_Subtract: return desktop(DesktopAction::ZOOM_OUT);
        case GDK_KEY_0:
        case GDK_KEY_KP_0: return desktop(DesktopAction::ZOOM_RESET);
        case GDK_KEY_Home:
        case GDK_KEY_KP_Home: return session(ViewerEvent::pressed(ViewerKey::HOME));
        case GDK_KEY_End:
        case GDK_KEY_KP_End: return session(ViewerEvent::pressed(ViewerKey::END));
        default: break;
    }
    // The session's other control keys (Ctrl+D, Ctrl+U, Ctrl+L...), as a
    // terminal sends them: the letter's C0 control.
    const guint32 letter = gdk_keyval_to_unicode(gdk_keyval_to_lower(keyval));
    if (letter >= U'a' && letter <= U'z') return session(ViewerEvent::typed(control(letter)));
    return unknown();
}

}  // namespace

WindowKey window_key(guint keyval, GdkModifierType state) {
    if (is_modifier(keyval)) return desktop(DesktopAction::NONE);
    if (keyval == GDK_KEY_F3)
        return desktop((state & GDK_SHIFT_MASK) != 0 ? DesktopAction::FIND_PREVIOUS
                                                     : DesktopAction::FIND_NEXT);
    if ((state & GDK_ALT_MASK) != 0) return unknown();
    if ((state & GDK_CONTROL_MASK) != 0) return with_control(keyval);
    if (const std::optional<ViewerKey> key = named_key(keyval))
        return session(ViewerEvent::pressed(*key));
    // A character, whatever its script: the session binds some, and takes
    // any printable one into a pattern being typed.
    const guint32 character = gdk_keyval_to_unicode(keyval);
    if (character >= 0x20 && character != 0x7F) return session(ViewerEvent::typed(character));
    return unknown();
}
