// The terminal's input as the viewer session's events (session/viewer_event.h):
// the wide-character terminal library's key codes and characters, decoded
// from the terminal's encoding, the mouse wheel, a resize, the end of input.
#pragma once

#include <cstdint>
#include <deque>

#include "session/viewer_event.h"

// What the terminal library's get_wch() answered: `status` is OK for a
// character, KEY_CODE_YES for a key code, ERR when nothing came; `value` the
// character or the code.
struct TerminalInput {
    int status = 0;
    unsigned value = 0;
};

// The event for one input, mouse reports and Esc sequences apart (the reader
// below looks at those itself): Enter (LF, CR, the keypad's Enter), Backspace
// (the key, DEL, Ctrl-H) and Esc become keys, the arrows and paging keys
// theirs, any other key code UNKNOWN, a resize RESIZE, ERR the END, and any
// other character itself.
ViewerEvent terminal_event(TerminalInput input);

// Counts the presses of the primary button on one cell in quick
// succession: 2 a double click, 3 a triple one, then 1 again.
class ClickCounter {
public:
    std::uint8_t press(std::int32_t column, std::int32_t row, std::uint64_t milliseconds);

private:
    std::int32_t column_ = -1;
    std::int32_t row_ = -1;
    std::uint64_t last_ = 0;
    std::uint8_t clicks_ = 0;
};

// What the mouse reports tell over time: the presses counted, and whether
// the primary button is down (a drag goes on).
struct MouseTracking {
    ClickCounter clicks;
    bool button_down = false;
};

// The event of a mouse report (the terminal library's button state, and
// the cell): the wheel, the primary button pressed (its clicks counted) or
// released, the pointer moved while it is down (a terminal in button-event
// tracking, mode 1002, reports those); anything else IGNORED.
ViewerEvent terminal_mouse_event(unsigned long buttons, int column, int row,
                                 MouseTracking& tracking, std::uint64_t milliseconds);

// Reads the terminal's events through the terminal library (started on the
// key terminal, keypad on). A read that a signal interrupted is tried
// again; the library turns the resize signal into KEY_RESIZE itself. An Esc
// that comes with more bytes at once (an Alt-key, a sequence the terminal
// library does not know) is one UNKNOWN event, not a lone Esc; a mouse
// report is a notch of the wheel, a press, a move or a release of the
// primary button, or IGNORED.
class TerminalEvents : public EventSource {
public:
    ViewerEvent next_event() override;

private:
    MouseTracking mouse_;
    std::deque<ViewerEvent> pending_;  // of mouse reports taken together, not yet handed on
};
