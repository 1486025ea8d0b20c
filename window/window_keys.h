// The keys of the desktop window: the keys a desktop text viewer has (find,
// copy, select all, zoom, close) and, for every other key, the viewer
// session's own key, as the terminal would have sent it. A pure mapping from
// a GDK key value and its modifiers, so that a table tests it without a
// display.
#pragma once

#include <cstdint>

#include <gdk/gdk.h>

enum class DesktopAction {
    SESSION_KEY,    // hand `session_key` to the viewer session
    CLOSE,          // Esc, Ctrl+W
    FIND,           // Ctrl+F: the find bar
    FIND_NEXT,      // F3
    FIND_PREVIOUS,  // Shift+F3
    COPY,           // Ctrl+C: the selection to the clipboard
    SELECT_ALL,     // Ctrl+A
    ZOOM_IN,        // Ctrl+plus (also Ctrl+=)
    ZOOM_OUT,       // Ctrl+minus
    ZOOM_RESET,     // Ctrl+0
    NONE,           // a modifier alone: nothing happens, no bell
};

struct WindowKey {
    DesktopAction action = DesktopAction::NONE;
    int session_key = 0;  // for SESSION_KEY: the session's key code

    bool operator==(const WindowKey&) const = default;
};

// `state` is the event's modifier mask; Shift is looked at for F3 alone
// (the key value carries it otherwise: '?' is Shift+/).
WindowKey window_key(guint keyval, GdkModifierType state);
