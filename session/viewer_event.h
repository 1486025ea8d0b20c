// What a front end tells the viewer session (session/viewer_session.h).
//
// A front end turns its own input into these events: the terminal its key
// codes (terminal/terminal_keys.h), a desktop window its toolkit's key and
// wheel events. The session answers on the front end's Display
// (host/display.h): the picture, the bottom line, the bell. Nothing here
// names a terminal library or a toolkit.
//
//   CHARACTER  a character typed, as a Unicode code point: the front end
//              decodes its input (a terminal's UTF-8, a toolkit's key
//              values) before. A Ctrl-letter is its C0 control (Ctrl-F is
//              U+0006), as a terminal sends it. Enter, Esc and Backspace
//              come as KEY events, never as characters.
//   KEY        a named key (ViewerKey), or a notch of the mouse wheel.
//   COMMAND    an action asked for directly (a menu item, F3 for the next
//              match): no key binding is looked up, and no count applies.
//   RESIZE     the display's size changed; the session reads Display::size().
//   UNKNOWN    a key or sequence the front end knows no meaning for (an
//              Alt-key, a function key): the bell rings.
//   MOUSE      the primary button pressed (with its click count), the
//              pointer moved, the button released, at a cell of the display
//              (column and row from its top left; outside it while a drag
//              goes on): the session hands it to the window system, whose
//              edit control selects and scrolls by it.
//   IGNORED    input that nothing answers: nothing happens.
//   END        no more input will come (the terminal is gone, the window was
//              closed): the viewport closes, whatever the session was doing.
#pragma once

#include <cstdint>

#include "session/viewer_action.h"

enum class ViewerKey : std::uint8_t {
    UP,
    DOWN,
    LEFT,
    RIGHT,
    PAGE_UP,
    PAGE_DOWN,
    HOME,
    END,
    ENTER,
    BACKSPACE,
    ESCAPE,
    WHEEL_UP,  // a notch of the mouse wheel
    WHEEL_DOWN,
    WHEEL_LEFT,  // the wheel sideways (or with Shift)
    WHEEL_RIGHT,
};

// The mouse at a cell of the display.
struct MouseInput {
    enum class Action : std::uint8_t { PRESS, MOVE, RELEASE };
    Action action = Action::MOVE;
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::uint8_t clicks = 1;  // PRESS: 1, 2 a double click, 3 a triple one
    bool held = false;        // MOVE: with the button down
    bool shift = false;       // PRESS: Shift held, the selection extends

    bool operator==(const MouseInput&) const = default;
};

struct ViewerEvent {
    enum class Kind : std::uint8_t {
        CHARACTER,
        KEY,
        COMMAND,
        RESIZE,
        MOUSE,
        UNKNOWN,
        IGNORED,
        END
    };

    Kind kind = Kind::END;
    char32_t character = 0;                        // CHARACTER
    ViewerKey key = ViewerKey::ESCAPE;             // KEY
    ViewerAction command = ViewerAction::IGNORED;  // COMMAND
    MouseInput mouse{};                            // MOUSE

    static ViewerEvent typed(char32_t c) { return {Kind::CHARACTER, c}; }
    static ViewerEvent pressed(ViewerKey k) { return {Kind::KEY, 0, k}; }
    static ViewerEvent asked(ViewerAction a) { return {Kind::COMMAND, 0, ViewerKey::ESCAPE, a}; }
    static ViewerEvent of(Kind k) { return {k}; }
    static ViewerEvent pointer(MouseInput m) {
        return {Kind::MOUSE, 0, ViewerKey::ESCAPE, ViewerAction::IGNORED, m};
    }

    bool is_character(char32_t c) const { return kind == Kind::CHARACTER && character == c; }
    bool is_key(ViewerKey k) const { return kind == Kind::KEY && key == k; }
    bool operator==(const ViewerEvent&) const = default;
};

// Where a session's events come from when it waits for one (its run loop,
// and a message box, which holds the module's call until the reader closes
// it). next_event() blocks until an event comes; END when no more will.
class EventSource {
public:
    virtual ~EventSource() = default;
    virtual ViewerEvent next_event() = 0;
};
