#include "terminal/key_bindings.h"

#include "platform/window_system.h"

// After the platform's header: both name colours COLOR_BLACK and
// COLOR_WHITE, and only the terminal library's key codes are used here.
#include <curses.h>

namespace {

constexpr int control(char letter) { return letter & 0x1F; }
constexpr int ESCAPE = 27;

struct Binding {
    int key;
    ViewerAction action;
};

constexpr Binding BINDINGS[] = {
    {KEY_UP, ViewerAction::LINE_UP},
    {'k', ViewerAction::LINE_UP},
    {'y', ViewerAction::LINE_UP},
    {control('P'), ViewerAction::LINE_UP},
    {control('Y'), ViewerAction::LINE_UP},
    {KEY_DOWN, ViewerAction::LINE_DOWN},
    {'j', ViewerAction::LINE_DOWN},
    {'e', ViewerAction::LINE_DOWN},
    {'\n', ViewerAction::LINE_DOWN},
    {'\r', ViewerAction::LINE_DOWN},
    {KEY_ENTER, ViewerAction::LINE_DOWN},
    {control('N'), ViewerAction::LINE_DOWN},
    {control('E'), ViewerAction::LINE_DOWN},
    {KEY_LEFT, ViewerAction::COLUMN_LEFT},
    {KEY_RIGHT, ViewerAction::COLUMN_RIGHT},
    {KEY_PPAGE, ViewerAction::PAGE_UP},
    {'b', ViewerAction::PAGE_UP},
    {control('B'), ViewerAction::PAGE_UP},
    {KEY_NPAGE, ViewerAction::PAGE_DOWN},
    {' ', ViewerAction::PAGE_DOWN},
    {'f', ViewerAction::PAGE_DOWN},
    {control('F'), ViewerAction::PAGE_DOWN},
    {control('V'), ViewerAction::PAGE_DOWN},
    {KEY_HOME, ViewerAction::TOP},
    {'g', ViewerAction::TOP},
    {'<', ViewerAction::TOP},
    {KEY_END, ViewerAction::BOTTOM},
    {'G', ViewerAction::BOTTOM},
    {'>', ViewerAction::BOTTOM},
    {'u', ViewerAction::HALF_PAGE_UP},
    {control('U'), ViewerAction::HALF_PAGE_UP},
    {'d', ViewerAction::HALF_PAGE_DOWN},
    {control('D'), ViewerAction::HALF_PAGE_DOWN},
    {VIEWER_KEY_WHEEL_UP, ViewerAction::WHEEL_UP},
    {VIEWER_KEY_WHEEL_DOWN, ViewerAction::WHEEL_DOWN},
    {'/', ViewerAction::SEARCH_FORWARD},
    {'?', ViewerAction::SEARCH_BACKWARD},
    {'n', ViewerAction::NEXT_MATCH},
    {'N', ViewerAction::PREVIOUS_MATCH},
    {'h', ViewerAction::HELP},
    {'H', ViewerAction::HELP},
    {'q', ViewerAction::CLOSE},
    {'Q', ViewerAction::CLOSE},
    {ESCAPE, ViewerAction::CLOSE},
    {control('C'), ViewerAction::CLOSE},
    {ERR, ViewerAction::CLOSE},
    {control('L'), ViewerAction::REDRAW},
    {control('R'), ViewerAction::REDRAW},
    {'r', ViewerAction::REDRAW},
    {KEY_RESIZE, ViewerAction::RESIZE},
    {VIEWER_KEY_OTHER_MOUSE, ViewerAction::IGNORED},
};

}  // namespace

ViewerAction viewer_action(int key) {
    for (const Binding& binding : BINDINGS)
        if (binding.key == key) return binding.action;
    return ViewerAction::UNKNOWN;
}

bool is_count_digit(int key) { return key >= '0' && key <= '9'; }

bool closes_message_box(int key) {
    return key == '\n' || key == '\r' || key == KEY_ENTER || key == ' ' || key == ESCAPE ||
           key == control('C') || key == ERR;
}

std::uint32_t virtual_key_for(ViewerAction action) {
    switch (action) {
        case ViewerAction::LINE_UP: return VIRTUAL_KEY_UP;
        case ViewerAction::LINE_DOWN: return VIRTUAL_KEY_DOWN;
        case ViewerAction::COLUMN_LEFT: return VIRTUAL_KEY_LEFT;
        case ViewerAction::COLUMN_RIGHT: return VIRTUAL_KEY_RIGHT;
        case ViewerAction::PAGE_UP: return VIRTUAL_KEY_PAGE_UP;
        case ViewerAction::PAGE_DOWN: return VIRTUAL_KEY_PAGE_DOWN;
        case ViewerAction::TOP: return VIRTUAL_KEY_HOME;
        case ViewerAction::BOTTOM: return VIRTUAL_KEY_END;
        default: return 0;
    }
}
