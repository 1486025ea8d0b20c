// The terminal's input as the session's events: what get_wch() answers for
// each key, mapped without a terminal.
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <curses.h>

namespace {

struct InputCase {
    const char* name;
    TerminalInput input;
    ViewerEvent event;
};

TerminalInput character(unsigned c) { return {OK, c}; }
TerminalInput code(int key) { return {KEY_CODE_YES, static_cast<unsigned>(key)}; }

const InputCase INPUT_CASES[] = {
    {"q", character('q'), ViewerEvent::typed(U'q')},
    {"o umlaut, decoded from its bytes", character(0xF6), ViewerEvent::typed(U'\u00f6')},
    {"a CJK character", character(0x65E5), ViewerEvent::typed(U'\u65e5')},
    {"an emoji beyond the BMP", character(0x1F600), ViewerEvent::typed(U'\U0001F600')},
    {"Ctrl-F", character(6), ViewerEvent::typed(U'\x06')},
    {"LF", character('\n'), ViewerEvent::pressed(ViewerKey::ENTER)},
    {"CR", character('\r'), ViewerEvent::pressed(ViewerKey::ENTER)},
    {"DEL", character(127), ViewerEvent::pressed(ViewerKey::BACKSPACE)},
    {"Ctrl-H", character(8), ViewerEvent::pressed(ViewerKey::BACKSPACE)},
    {"Esc", character(27), ViewerEvent::pressed(ViewerKey::ESCAPE)},
    {"the keypad's Enter", code(KEY_ENTER), ViewerEvent::pressed(ViewerKey::ENTER)},
    {"Backspace", code(KEY_BACKSPACE), ViewerEvent::pressed(ViewerKey::BACKSPACE)},
    {"Up", code(KEY_UP), ViewerEvent::pressed(ViewerKey::UP)},
    {"Down", code(KEY_DOWN), ViewerEvent::pressed(ViewerKey::DOWN)},
    {"Left", code(KEY_LEFT), ViewerEvent::pressed(ViewerKey::LEFT)},
    {"Right", code(KEY_RIGHT), ViewerEvent::pressed(ViewerKey::RIGHT)},
    {"PgUp", code(KEY_PPAGE), ViewerEvent::pressed(ViewerKey::PAGE_UP)},
    {"PgDn", code(KEY_NPAGE), ViewerEvent::pressed(ViewerKey::PAGE_DOWN)},
    {"Home", code(KEY_HOME), ViewerEvent::pressed(ViewerKey::HOME)},
    {"End", code(KEY_END), ViewerEvent::pressed(ViewerKey::END)},
    {"resize", code(KEY_RESIZE), ViewerEvent::of(ViewerEvent::Kind::RESIZE)},
    {"F5", code(KEY_F(5)), ViewerEvent::of(ViewerEvent::Kind::UNKNOWN)},
    {"Insert", code(KEY_IC), ViewerEvent::of(ViewerEvent::Kind::UNKNOWN)},
    {"the end of input", {ERR, 0}, ViewerEvent::of(ViewerEvent::Kind::END)},
};

TEST(TerminalKeys, InputBecomesEvents) {
    for (const InputCase& c : INPUT_CASES) EXPECT_EQ(terminal_event(c.input), c.event) << c.name;
}

// Mouse reports: the wheel, the primary button's press with its clicks
// counted on one cell within the double-click time, the pointer's moves
// while it is down, its release; Shift with a press; anything else nothing.
TEST(TerminalKeys, MouseReportsBecomeEvents) {
    MouseTracking tracking;
    const auto press = [](std::int32_t column, std::int32_t row, std::uint8_t count,
                          bool shift = false) {
        MouseInput mouse;
        mouse.action = MouseInput::Action::PRESS;
        mouse.column = column;
        mouse.row = row;
        mouse.clicks = count;
        mouse.shift = shift;
        return ViewerEvent::pointer(mouse);
    };
    const auto release_at = [](std::int32_t column, std::int32_t row) {
        MouseInput mouse;
        mouse.action = MouseInput::Action::RELEASE;
        mouse.column = column;
        mouse.row = row;
        return ViewerEvent::pointer(mouse);
    };
    const auto drag_to = [](std::int32_t column, std::int32_t row) {
        MouseInput mouse;
        mouse.action = MouseInput::Action::MOVE;
        mouse.column = column;
        mouse.row = row;
        mouse.held = true;
        return ViewerEvent::pointer(mouse);
    };
    const ViewerEvent nothing = ViewerEvent::of(ViewerEvent::Kind::IGNORED);
    const struct {
        const char* name;
        unsigned long buttons;
        int column;
        int row;
        std::uint64_t at_ms;
        ViewerEvent event;
    } reports[] = {
        {"the wheel up", BUTTON4_PRESSED, 3, 3, 0, ViewerEvent::pressed(ViewerKey::WHEEL_UP)},
        {"and down", BUTTON5_PRESSED, 3, 3, 0, ViewerEvent::pressed(ViewerKey::WHEEL_DOWN)},
        {"a move with no button down", REPORT_MOUSE_POSITION, 2, 2, 900, nothing},
        {"a press", BUTTON1_PRESSED, 5, 4, 1000, press(5, 4, 1)},
        {"a drag", REPORT_MOUSE_POSITION, 7, 4, 1020, drag_to(7, 4)},
        {"a drag the library gives the button", REPORT_MOUSE_POSITION | BUTTON1_PRESSED, 8, 5, 1030,
         drag_to(8, 5)},
        {"its release elsewhere", BUTTON1_RELEASED, 9, 4, 1050, release_at(9, 4)},
        {"a move after the release", REPORT_MOUSE_POSITION, 9, 5, 1060, nothing},
        {"a second press there at once", BUTTON1_PRESSED, 5, 4, 1200, press(5, 4, 2)},
        {"a third", BUTTON1_PRESSED, 5, 4, 1500, press(5, 4, 3)},
        {"a fourth starts again", BUTTON1_PRESSED, 5, 4, 1600, press(5, 4, 1)},
        {"on another cell: a first", BUTTON1_PRESSED, 6, 4, 1700, press(6, 4, 1)},
        {"too late for a double click", BUTTON1_PRESSED, 6, 4, 2200, press(6, 4, 1)},
        {"with Shift", BUTTON1_PRESSED | BUTTON_SHIFT, 1, 1, 9000, press(1, 1, 1, true)},
        {"the middle button", BUTTON2_PRESSED, 1, 1, 9500, nothing},
    };
    for (const auto& report : reports) {
        SCOPED_TRACE(report.name);
        EXPECT_TRUE(terminal_mouse_event(report.buttons, report.column, report.row, tracking,
                                         report.at_ms) == report.event);
    }
}

}  // namespace
