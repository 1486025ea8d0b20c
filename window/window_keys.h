// The keys of the desktop window: the keys a desktop text viewer has (find,
// copy, select all, zoom, close) and, for every other key, the viewer
// session's event (session/viewer_event.h), as the terminal front end makes
// it from the same key. A pure mapping from a GDK key value and its
// modifiers, so that a table tests it without a display.
#pragma once

#include <gdk/gdk.h>

#include "session/viewer_event.h"

enum class DesktopAction {
    SESSION_EVENT,  // hand `event` to the viewer session
    FIND,           // Ctrl+F: the find bar
    FIND_NEXT,      // F3
    FIND_PREVIOUS,  // Shift+F3
    COPY,           // Ctrl+C, Ctrl+Insert: the selection to the clipboard
    SELECT_ALL,     // Ctrl+A
    ZOOM_IN,        // Ctrl+plus (also Ctrl+=)
    ZOOM_OUT,       // Ctrl+minus
    ZOOM_RESET,     // Ctrl+0
    NONE,           // a modifier alone: nothing happens, no bell
};

struct WindowKey {
    DesktopAction action = DesktopAction::NONE;
    ViewerEvent event = ViewerEvent::of(ViewerEvent::Kind::IGNORED);  // for SESSION_EVENT

    bool operator==(const WindowKey&) const = default;
};

// `state` is the event's modifier mask; Shift is looked at for F3 alone
// (the key value carries it otherwise: '?' is Shift+/). Esc is the
// session's Esc (it closes the viewport, or cancels a pattern being typed);
// Ctrl+W is the END of the input, as closing the window is.
WindowKey window_key(guint keyval, GdkModifierType state);
