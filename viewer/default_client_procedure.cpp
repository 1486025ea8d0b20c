#include "viewer/default_client_procedure.h"

#include "state/module_interface.h"
#include "state/module_state.h"
#include "viewer/zor_win_proc.h"

namespace {

std::int32_t low_half(MessageParam value) { return static_cast<std::int32_t>(value & 0xFFFF); }
std::int32_t high_half(MessageParam value) {
    return static_cast<std::int32_t>((value >> 16) & 0xFFFF);
}

}  // namespace

MessageResult default_client_procedure(WindowHandle window, std::uint32_t message,
                                       MessageParam param1, MessageParam param2) {
    const std::uint32_t number = message & MESSAGE_NUMBER_MASK;
    switch (number) {
        case WN_SIZE:
            // Size only: the edit control stays at the client's lower left corner.
            set_window_size(module_state.editorWindow, WINDOW_TOP, 0, 0, low_half(param2),
                            high_half(param2), WINDOW_POS_SIZE);
            return 0;
        case WN_SETFOCUS:
            // Posted, so the focus moves after the window system has finished
            // the change that sent this message.
            if (low_half(param1) != 0) post_message(window, WN_FOCUS_EDITOR, 0, 0);
            return 0;
        case WN_FOCUS_EDITOR: set_focus(WINDOW_DESKTOP, module_state.editorWindow); return 0;
        default: return default_window_procedure(window, number, param1, param2);
    }
}
