#include "module/zor_main.h"

#include <cstddef>
#include <cstring>

#include "platform/control_program.h"
#include "state/module_interface.h"
#include "state/module_state.h"
#include "state/normal_exit.h"
#include "state/report_error.h"
#include "viewer/zor_win_proc.h"

// The three fields of the help viewer's record that the module uses.
static_assert(offsetof(ViewportInfo, anchor) == 4);
static_assert(offsetof(ViewportInfo, parent) == 16);
static_assert(offsetof(ViewportInfo, frame) == 24);

namespace {

// The search looks in the current directory first, then in the directories
// that the variable named by its second argument lists.
constexpr std::uint32_t SEARCH_FLAGS = SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT;
static_assert(SEARCH_FLAGS == 3);

// Copies the NUL-terminated `text` of fewer than `size` bytes into `field`,
// zeroing the field first so that nothing of an earlier value stays behind.
void copy_text(char* field, std::size_t size, const char* text) {
    std::memset(field, 0, size);
    std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

extern "C" std::uint32_t ZORMain(ViewportInfo* viewport, const char* parameterText) {
    // Refused before anything else is done: a key that does not fit into
    // entryKey would otherwise be cut or overrun it.
    if (viewport == nullptr || parameterText == nullptr) return ZOR_STATUS_NULL_ARGUMENT;
    if (strnlen(parameterText, ENTRY_KEY_SIZE) > MAX_KEY_LENGTH) return ZOR_STATUS_KEY_TOO_LONG;

    ModuleState& state = module_state;
    copy_text(state.entryKey, sizeof state.entryKey, parameterText);

    const std::uint32_t status = search_path(SEARCH_FLAGS, ERROR_PATH_VARIABLE, ERROR_FILE_NAME,
                                             state.searchResult, sizeof state.searchResult);
    if (status != SEARCH_PATH_FOUND) return status;
    copy_text(state.errorFilePath, sizeof state.errorFilePath, state.searchResult);

    if (state.classRegistered == 0) {
        if (register_window_class(viewport->anchor, CLIENT_CLASS_NAME, ZORWinProc,
                                  CLIENT_CLASS_STYLE, CLIENT_RESERVED_BYTES) == 0) {
            beep(REGISTRATION_TONE_FREQUENCY, REGISTRATION_TONE_DURATION);
            end_process(ZOR_EXIT_REGISTRATION_FAILED);
        }
        state.classRegistered = 1;
    }

    std::uint32_t creationFlags = 0;  // no frame controls; not read again
    const WindowHandle frame =
        create_frame_window(viewport->parent, 0, &creationFlags, CLIENT_CLASS_NAME, FRAME_TITLE, 0,
                            0, 0, &state.clientWindow);
    if (frame == WINDOW_NONE) {
        report_error(TEXT_CANNOT_CREATE_WINDOW);
        return ZOR_STATUS_FAILED;
    }
    // The help viewer may look at the frame while it answers the messages
    // below, so it is written before them.
    viewport->frame = frame;

    // The join of the object communication chain.
    state.previousCommWindow = static_cast<WindowHandle>(
        send_message(viewport->parent, HV_SET_OBJECT_COMM_WINDOW, frame, 0));
    state.currentCommWindow = static_cast<WindowHandle>(
        send_message(viewport->parent, HV_QUERY, QUERY_COMM_WINDOW_PARAM, 0));
    if (state.currentCommWindow != frame) {
        report_error(TEXT_CANNOT_SET_COMM_WINDOW);
        return ZOR_STATUS_FAILED;
    }
    if (set_reserved_word(state.clientWindow, PREDECESSOR_OFFSET, state.previousCommWindow) == 0) {
        report_error(TEXT_CANNOT_SAVE_HANDLE);
        return ZOR_STATUS_FAILED;
    }

    post_message(state.clientWindow, WN_LOAD_ENTRY, 0, 0);
    return 0;
}
