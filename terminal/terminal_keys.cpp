#include "terminal/terminal_keys.h"

#include <cerrno>

// After the session's headers: the terminal library's names are meant here.
#include <curses.h>

namespace {

constexpr unsigned ESCAPE = 27;
constexpr unsigned DELETE = 127;
constexpr unsigned CONTROL_H = 8;

struct NamedKey {
    int code;
    ViewerKey key;
};

constexpr NamedKey NAMED_KEYS[] = {
    {KEY_UP, ViewerKey::UP},         {KEY_DOWN, ViewerKey::DOWN},
    {KEY_LEFT, ViewerKey::LEFT},     {KEY_RIGHT, ViewerKey::RIGHT},
    {KEY_PPAGE, ViewerKey::PAGE_UP}, {KEY_NPAGE, ViewerKey::PAGE_DOWN},
    {KEY_HOME, ViewerKey::HOME},     {KEY_END, ViewerKey::END},
    {KEY_ENTER, ViewerKey::ENTER},   {KEY_BACKSPACE, ViewerKey::BACKSPACE},
};

TerminalInput read_input() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        errno = 0;
        wint_t value = 0;
        const int status = get_wch(&value);
        if (status != ERR || errno != EINTR) return {status, static_cast<unsigned>(value)};
    }
    return {ERR, 0};
}

}  // namespace

ViewerEvent terminal_event(TerminalInput input) {
    if (input.status == ERR) return ViewerEvent::of(ViewerEvent::Kind::END);
    if (input.status == KEY_CODE_YES) {
        if (input.value == static_cast<unsigned>(KEY_RESIZE))
            return ViewerEvent::of(ViewerEvent::Kind::RESIZE);
        for (const NamedKey& named : NAMED_KEYS)
            if (static_cast<unsigned>(named.code) == input.value)
                return ViewerEvent::pressed(named.key);
        return ViewerEvent::of(ViewerEvent::Kind::UNKNOWN);
    }
    switch (input.value) {
        case '\n':
        case '\r': return ViewerEvent::pressed(ViewerKey::ENTER);
        case DELETE:
        case CONTROL_H: return ViewerEvent::pressed(ViewerKey::BACKSPACE);
        case ESCAPE: return ViewerEvent::pressed(ViewerKey::ESCAPE);
        default: return ViewerEvent::typed(static_cast<char32_t>(input.value));
    }
}

ViewerEvent TerminalEvents::next_event() {
    const TerminalInput input = read_input();
    if (input.status == OK && input.value == ESCAPE) {
        // The terminal library has waited ESCDELAY for more already:
        // whatever follows now came with the Esc.
        nodelay(stdscr, TRUE);
        bool more = false;
        wint_t ignored = 0;
        while (get_wch(&ignored) != ERR) more = true;
        nodelay(stdscr, FALSE);
        if (more) return ViewerEvent::of(ViewerEvent::Kind::UNKNOWN);
    }
    if (input.status == KEY_CODE_YES && input.value == static_cast<unsigned>(KEY_MOUSE)) {
        MEVENT event{};
        if (getmouse(&event) != OK) return ViewerEvent::of(ViewerEvent::Kind::IGNORED);
        // The terminal library reports a wheel turned with Shift as a move
        // without its direction: only the plain wheel scrolls here.
        if ((event.bstate & BUTTON4_PRESSED) != 0) return ViewerEvent::pressed(ViewerKey::WHEEL_UP);
        if ((event.bstate & BUTTON5_PRESSED) != 0)
            return ViewerEvent::pressed(ViewerKey::WHEEL_DOWN);
        return ViewerEvent::of(ViewerEvent::Kind::IGNORED);
    }
    return terminal_event(input);
}
