// The keys of errtxt view, as a person used to less expects them. Keys are
// the terminal library's key codes (characters, KEY_ constants, ERR).
#pragma once

#include <cstdint>

enum class ViewerAction {
    None,         // not bound: ignored
    LineUp,       // Up, k, y, Ctrl-P, Ctrl-Y
    LineDown,     // Down, j, e, Enter, Ctrl-N, Ctrl-E
    ColumnLeft,   // Left
    ColumnRight,  // Right
    PageUp,       // PgUp, b, Ctrl-B
    PageDown,     // PgDn, Space, f, Ctrl-F, Ctrl-V
    Top,          // Home, g, <
    Bottom,       // End, G, >
    Close,        // q, Q, Esc, Ctrl-C; also the end of the input
    Redraw,       // Ctrl-L, Ctrl-R, r
    Resize,       // the terminal changed its size
};

ViewerAction viewer_action(int key);

// Whether the key closes a message box: Enter, Space, Esc or Ctrl-C (and the
// end of the input, so that a box never waits forever).
bool closes_message_box(int key);

// The VIRTUAL_KEY_ code that an action sends to the edit control as WN_KEY,
// 0 for an action that sends none.
std::uint32_t virtual_key_for(ViewerAction action);
