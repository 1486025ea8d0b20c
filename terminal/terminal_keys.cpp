#include "terminal/terminal_keys.h"

#include <cerrno>
#include <chrono>
#include <vector>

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

std::uint8_t ClickCounter::press(std::int32_t column, std::int32_t row,
                                 std::uint64_t milliseconds) {
    // As a desktop counts them: within its double-click time, on one cell.
    constexpr std::uint64_t DOUBLE_CLICK_MS = 400;
    const bool again = clicks_ > 0 && clicks_ < 3 && column == column_ && row == row_ &&
                       milliseconds - last_ <= DOUBLE_CLICK_MS;
    clicks_ = again ? static_cast<std::uint8_t>(clicks_ + 1) : 1;
    column_ = column;
    row_ = row;
    last_ = milliseconds;
    return clicks_;
}

ViewerEvent terminal_mouse_event(unsigned long buttons, int column, int row,
                                 MouseTracking& tracking, std::uint64_t milliseconds) {
    // The terminal library reports a wheel turned with Shift as a move
    // without its direction: only the plain wheel scrolls here.
    if ((buttons & BUTTON4_PRESSED) != 0) return ViewerEvent::pressed(ViewerKey::WHEEL_UP);
    if ((buttons & BUTTON5_PRESSED) != 0) return ViewerEvent::pressed(ViewerKey::WHEEL_DOWN);
    MouseInput mouse;
    mouse.column = column;
    mouse.row = row;
    // A move first: the library may add the button it is made with.
    if ((buttons & REPORT_MOUSE_POSITION) != 0) {
        if (!tracking.button_down) return ViewerEvent::of(ViewerEvent::Kind::IGNORED);
        mouse.action = MouseInput::Action::MOVE;
        mouse.held = true;
        return ViewerEvent::pointer(mouse);
    }
    if ((buttons & BUTTON1_PRESSED) != 0) {
        tracking.button_down = true;
        mouse.action = MouseInput::Action::PRESS;
        mouse.clicks = tracking.clicks.press(column, row, milliseconds);
        mouse.shift = (buttons & BUTTON_SHIFT) != 0;
        return ViewerEvent::pointer(mouse);
    }
    if ((buttons & BUTTON1_RELEASED) != 0) {
        tracking.button_down = false;
        mouse.action = MouseInput::Action::RELEASE;
        return ViewerEvent::pointer(mouse);
    }
    return ViewerEvent::of(ViewerEvent::Kind::IGNORED);
}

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
    if (!pending_.empty()) {
        const ViewerEvent event = pending_.front();
        pending_.pop_front();
        return event;
    }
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
        // Reports that came together (a press and the first moves of a
        // drag) wait in the library's queue, the newest taken first: every
        // one is taken, and handed on oldest first.
        std::vector<MEVENT> reports;
        MEVENT event{};
        while (reports.size() < 64 && getmouse(&event) == OK) reports.push_back(event);
        if (reports.empty()) return ViewerEvent::of(ViewerEvent::Kind::IGNORED);
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        for (auto report = reports.rbegin(); report != reports.rend(); ++report)
            pending_.push_back(terminal_mouse_event(report->bstate, report->x, report->y, mouse_,
                                                    static_cast<std::uint64_t>(now.count())));
        const ViewerEvent first = pending_.front();
        pending_.pop_front();
        return first;
    }
    return terminal_event(input);
}
