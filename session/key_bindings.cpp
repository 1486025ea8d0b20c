#include "session/key_bindings.h"

#include "platform/window_system.h"

namespace {

constexpr char32_t control(char letter) { return static_cast<char32_t>(letter & 0x1F); }

struct CharacterBinding {
    char32_t character;
    ViewerAction action;
};

struct KeyBinding {
    ViewerKey key;
    ViewerAction action;
};

constexpr CharacterBinding CHARACTER_BINDINGS[] = {
    {U'k', ViewerAction::LINE_UP},
    {U'y', ViewerAction::LINE_UP},
    {control('P'), ViewerAction::LINE_UP},
    {control('Y'), ViewerAction::LINE_UP},
    {U'j', ViewerAction::LINE_DOWN},
    {U'e', ViewerAction::LINE_DOWN},
    {control('N'), ViewerAction::LINE_DOWN},
    {control('E'), ViewerAction::LINE_DOWN},
    {U'b', ViewerAction::PAGE_UP},
    {control('B'), ViewerAction::PAGE_UP},
    {U' ', ViewerAction::PAGE_DOWN},
    {U'f', ViewerAction::PAGE_DOWN},
    {control('F'), ViewerAction::PAGE_DOWN},
    {control('V'), ViewerAction::PAGE_DOWN},
    {U'g', ViewerAction::TOP},
    {U'<', ViewerAction::TOP},
    {U'G', ViewerAction::BOTTOM},
    {U'>', ViewerAction::BOTTOM},
    {U'u', ViewerAction::HALF_PAGE_UP},
    {control('U'), ViewerAction::HALF_PAGE_UP},
    {U'd', ViewerAction::HALF_PAGE_DOWN},
    {control('D'), ViewerAction::HALF_PAGE_DOWN},
    {U'%', ViewerAction::PERCENT},
    {U'p', ViewerAction::PERCENT},
    {U'/', ViewerAction::SEARCH_FORWARD},
    {U'?', ViewerAction::SEARCH_BACKWARD},
    {U'n', ViewerAction::NEXT_MATCH},
    {U'N', ViewerAction::PREVIOUS_MATCH},
    {U'=', ViewerAction::POSITION},
    {control('G'), ViewerAction::POSITION},
    {U'-', ViewerAction::OPTION},
    {U'h', ViewerAction::HELP},
    {U'H', ViewerAction::HELP},
    {U'q', ViewerAction::CLOSE},
    {U'Q', ViewerAction::CLOSE},
    {control('C'), ViewerAction::CLOSE},
    {control('L'), ViewerAction::REDRAW},
    {control('R'), ViewerAction::REDRAW},
    {U'r', ViewerAction::REDRAW},
};

constexpr KeyBinding KEY_BINDINGS[] = {
    {ViewerKey::UP, ViewerAction::LINE_UP},
    {ViewerKey::DOWN, ViewerAction::LINE_DOWN},
    {ViewerKey::ENTER, ViewerAction::LINE_DOWN},
    {ViewerKey::LEFT, ViewerAction::COLUMN_LEFT},
    {ViewerKey::RIGHT, ViewerAction::COLUMN_RIGHT},
    {ViewerKey::PAGE_UP, ViewerAction::PAGE_UP},
    {ViewerKey::PAGE_DOWN, ViewerAction::PAGE_DOWN},
    {ViewerKey::HOME, ViewerAction::TOP},
    {ViewerKey::END, ViewerAction::BOTTOM},
    {ViewerKey::WHEEL_UP, ViewerAction::WHEEL_UP},
    {ViewerKey::WHEEL_DOWN, ViewerAction::WHEEL_DOWN},
    {ViewerKey::WHEEL_LEFT, ViewerAction::WHEEL_LEFT},
    {ViewerKey::WHEEL_RIGHT, ViewerAction::WHEEL_RIGHT},
    {ViewerKey::ESCAPE, ViewerAction::CLOSE},
};

}  // namespace

ViewerAction viewer_action(const ViewerEvent& event) {
    switch (event.kind) {
        case ViewerEvent::Kind::CHARACTER:
            for (const CharacterBinding& binding : CHARACTER_BINDINGS)
                if (binding.character == event.character) return binding.action;
            return ViewerAction::UNKNOWN;
        case ViewerEvent::Kind::KEY:
            for (const KeyBinding& binding : KEY_BINDINGS)
                if (binding.key == event.key) return binding.action;
            return ViewerAction::UNKNOWN;
        case ViewerEvent::Kind::COMMAND: return event.command;
        case ViewerEvent::Kind::RESIZE: return ViewerAction::RESIZE;
        case ViewerEvent::Kind::IGNORED:
        case ViewerEvent::Kind::MOUSE: return ViewerAction::IGNORED;
        case ViewerEvent::Kind::END: return ViewerAction::CLOSE;
        case ViewerEvent::Kind::UNKNOWN: break;
    }
    return ViewerAction::UNKNOWN;
}

int count_digit(const ViewerEvent& event) {
    if (event.kind != ViewerEvent::Kind::CHARACTER) return -1;
    if (event.character < U'0' || event.character > U'9') return -1;
    return static_cast<int>(event.character - U'0');
}

bool closes_message_box(const ViewerEvent& event) {
    return event.is_key(ViewerKey::ENTER) || event.is_key(ViewerKey::ESCAPE) ||
           event.is_character(U' ') || event.is_character(control('C')) ||
           event.kind == ViewerEvent::Kind::END;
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
