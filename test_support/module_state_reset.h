// For tests that link the module's object files: puts the process's
// ModuleState back to the values it has when a process gets the module, so
// that each test starts as in a fresh process. (The module itself never
// resets it.)
#pragma once

#include <cstring>

#include "state/module_state.h"

namespace viewport_test {

inline void reset_module_state() {
    ModuleState& state = module_state;
    state.errorFile.close();
    std::memset(state.entryKey, 0, sizeof state.entryKey);
    std::memset(state.searchResult, 0, sizeof state.searchResult);
    std::memset(state.errorFilePath, 0, sizeof state.errorFilePath);
    state.classRegistered = 0;
    state.clientWindow = 0;
    state.editorWindow = 0;
    state.previousCommWindow = 0;
    state.currentCommWindow = 0;
    std::memset(state.textBuffer, 0, sizeof state.textBuffer);
    state.textLength = 0;
    std::memset(state.lineBuffer, 0, sizeof state.lineBuffer);
    state.insertionPoint = 0;
    state.editorTextColor = EDITOR_TEXT_COLOR;
    state.editorBackColor = EDITOR_BACK_COLOR;
}

}  // namespace viewport_test
