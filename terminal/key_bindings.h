// The keys of errtxt view, as a person used to less expects them. Keys are
// the terminal library's key codes (characters, KEY_ constants, ERR) and
// the viewer's own codes below for what the terminal reader decodes itself.
#pragma once

#include <cstdint>

// Beyond every terminal library key code (KEY_MAX is below 0x1000).
inline constexpr int VIEWER_KEY_WHEEL_UP = 0x10001;    // the mouse wheel turned up
inline constexpr int VIEWER_KEY_WHEEL_DOWN = 0x10002;  // and down
// Esc and more bytes at once: an Alt-key, a sequence nobody knows.
inline constexpr int VIEWER_KEY_STRAY_ESCAPE = 0x10003;
inline constexpr int VIEWER_KEY_OTHER_MOUSE = 0x10004;  // a click or another mouse event

enum class ViewerAction {
    LINE_UP,         // Up, k, y, Ctrl-P, Ctrl-Y
    LINE_DOWN,       // Down, j, e, Enter, Ctrl-N, Ctrl-E
    COLUMN_LEFT,     // Left
    COLUMN_RIGHT,    // Right
    PAGE_UP,         // PgUp, b, Ctrl-B
    PAGE_DOWN,       // PgDn, Space, f, Ctrl-F, Ctrl-V
    TOP,             // Home, g, <
    BOTTOM,          // End, G, >
    HALF_PAGE_UP,    // u, Ctrl-U
    HALF_PAGE_DOWN,  // d, Ctrl-D
    WHEEL_UP,        // the mouse wheel
    WHEEL_DOWN,
    SEARCH_FORWARD,   // /
    SEARCH_BACKWARD,  // ?
    NEXT_MATCH,       // n: the last search again, its way
    PREVIOUS_MATCH,   // N: the other way
    HELP,             // h, H
    CLOSE,            // q, Q, a lone Esc, Ctrl-C; also the end of the input
    REDRAW,           // Ctrl-L, Ctrl-R, r
    RESIZE,           // the terminal changed its size
    IGNORED,          // a mouse event other than the wheel: nothing happens
    UNKNOWN,          // any other key or sequence: the bell rings
};

ViewerAction viewer_action(int key);

// Whether the key is a digit of a count (5j: five lines down).
bool is_count_digit(int key);

// Whether the key closes a message box: Enter, Space, Esc or Ctrl-C (and the
// end of the input, so that a box never waits forever).
bool closes_message_box(int key);

// The VIRTUAL_KEY_ code that an action sends to the edit control as WN_KEY,
// 0 for an action that sends none.
std::uint32_t virtual_key_for(ViewerAction action);
