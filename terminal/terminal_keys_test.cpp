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

}  // namespace
