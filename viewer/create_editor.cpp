#include "viewer/create_editor.h"

#include "state/module_state.h"

MessageResult create_editor(WindowHandle window, MessageParam /*param1*/, MessageParam /*param2*/) {
    ModuleState& state = module_state;
    WindowRectangle area = {};
    query_window_rectangle(window, &area);

    state.editorWindow =
        create_child_window(window, ED_CLASS, nullptr, EDITOR_STYLE, area.left, area.bottom,
                            area.right, area.top, window, WINDOW_TOP, EDITOR_ID, nullptr, nullptr);
    if (state.editorWindow == WINDOW_NONE) return 1;

    send_message(state.editorWindow, ED_SET_TEXT_COLOR,
                 static_cast<MessageParam>(static_cast<std::uint32_t>(state.editorTextColor)), 0);
    send_message(state.editorWindow, ED_SET_BACK_COLOR,
                 static_cast<MessageParam>(static_cast<std::uint32_t>(state.editorBackColor)), 0);
    send_message(state.editorWindow, ED_RESET_UNDO, 0, 0);
    return 0;
}
