// The keys of errtxt view, as a person used to less expects them. Keys are
// the terminal library's key codes (characters, KEY_ constants, ERR).
#pragma once

#include <cstdint>

enum class ViewerAction {
    NONE,         // not bound: ignored
    LINE_UP,       // Up, k, y, Ctrl-P, Ctrl-Y
    LINE_DOWN,     // Down, j, e, Enter, Ctrl-N, Ctrl-E
    COLUMN_LEFT,   // Left
    COLUMN_RIGHT,  // Right
    PAGE_UP,       // PgUp, b, Ctrl-B
    PAGE_DOWN,     // PgDn, Space, f, Ctrl-F, Ctrl-V
    TOP,          // Home, g, <
    BOTTOM,       // End, G, >
    CLOSE,        // q, Q, Esc, Ctrl-C; also the end of the input
    REDRAW,       // Ctrl-L, Ctrl-R, r
    RESIZE,       // the terminal changed its size
};

ViewerAction viewer_action(int key);

// Whether the key closes a message box: Enter, Space, Esc or Ctrl-C (and the
// end of the input, so that a box never waits forever).
bool closes_message_box(int key);

// The VIRTUAL_KEY_ code that an action sends to the edit control as WN_KEY,
// 0 for an action that sends none.
std::uint32_t virtual_key_for(ViewerAction action);
