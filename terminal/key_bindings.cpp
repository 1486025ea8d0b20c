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
    {KEY_UP, ViewerAction::LineUp},
    {'k', ViewerAction::LineUp},
    {'y', ViewerAction::LineUp},
    {control('P'), ViewerAction::LineUp},
    {control('Y'), ViewerAction::LineUp},
    {KEY_DOWN, ViewerAction::LineDown},
    {'j', ViewerAction::LineDown},
    {'e', ViewerAction::LineDown},
    {'\n', ViewerAction::LineDown},
    {'\r', ViewerAction::LineDown},
    {KEY_ENTER, ViewerAction::LineDown},
    {control('N'), ViewerAction::LineDown},
    {control('E'), ViewerAction::LineDown},
    {KEY_LEFT, ViewerAction::ColumnLeft},
    {KEY_RIGHT, ViewerAction::ColumnRight},
    {KEY_PPAGE, ViewerAction::PageUp},
    {'b', ViewerAction::PageUp},
    {control('B'), ViewerAction::PageUp},
    {KEY_NPAGE, ViewerAction::PageDown},
    {' ', ViewerAction::PageDown},
    {'f', ViewerAction::PageDown},
    {control('F'), ViewerAction::PageDown},
    {control('V'), ViewerAction::PageDown},
    {KEY_HOME, ViewerAction::Top},
    {'g', ViewerAction::Top},
    {'<', ViewerAction::Top},
    {KEY_END, ViewerAction::Bottom},
    {'G', ViewerAction::Bottom},
    {'>', ViewerAction::Bottom},
    {'q', ViewerAction::Close},
    {'Q', ViewerAction::Close},
    {ESCAPE, ViewerAction::Close},
    {control('C'), ViewerAction::Close},
    {ERR, ViewerAction::Close},
    {control('L'), ViewerAction::Redraw},
    {control('R'), ViewerAction::Redraw},
    {'r', ViewerAction::Redraw},
    {KEY_RESIZE, ViewerAction::Resize},
};

}  // namespace

ViewerAction viewer_action(int key) {
    for (const Binding& binding : BINDINGS)
        if (binding.key == key) return binding.action;
    return ViewerAction::None;
}

bool closes_message_box(int key) {
    return key == '\n' || key == '\r' || key == KEY_ENTER || key == ' ' || key == ESCAPE ||
           key == control('C') || key == ERR;
}

std::uint32_t virtual_key_for(ViewerAction action) {
    switch (action) {
    case ViewerAction::LineUp: return VIRTUAL_KEY_UP;
    case ViewerAction::LineDown: return VIRTUAL_KEY_DOWN;
    case ViewerAction::ColumnLeft: return VIRTUAL_KEY_LEFT;
    case ViewerAction::ColumnRight: return VIRTUAL_KEY_RIGHT;
    case ViewerAction::PageUp: return VIRTUAL_KEY_PAGE_UP;
    case ViewerAction::PageDown: return VIRTUAL_KEY_PAGE_DOWN;
    case ViewerAction::Top: return VIRTUAL_KEY_HOME;
    case ViewerAction::Bottom: return VIRTUAL_KEY_END;
    default: return 0;
    }
}
