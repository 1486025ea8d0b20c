#include "viewer/load_entry.h"

#include <cstdio>

#include "lookup/entry_lookup.h"
#include "state/module_interface.h"
#include "state/module_state.h"
#include "state/normal_exit.h"

void load_entry(WindowHandle /*window*/) {
    ModuleState& state = module_state;
    // A stream left open by an earlier load (a second viewport, or a second
    // WN_LOAD_ENTRY) would otherwise keep its descriptor and its lock until
    // the module ends.
    state.errorFile.close();
    if (state.errorFile.open(state.errorFilePath) != 0) {
        std::fputs(TEXT_OPEN_FAILED, stdout);
        // Not 0: a file that cannot be read is a failure of the process.
        end_process(ZOR_EXIT_OPEN_FAILED);
    }

    if (!lookup_entry(state.entryKey, state.errorFile, state.lineBuffer, state.textBuffer,
                      state.textLength))
        return;

    send_message(state.editorWindow, ED_SET_TRANSFER_BUFFER,
                 reinterpret_cast<MessageParam>(state.textBuffer),
                 static_cast<MessageParam>(state.textLength));
    state.insertionPoint = 0;
    send_message(state.editorWindow, ED_IMPORT,
                 reinterpret_cast<MessageParam>(&state.insertionPoint),
                 static_cast<MessageParam>(state.textLength) & 0xFFFF);
    send_message(state.editorWindow, ED_SET_CHANGED, 0, 0);
}
