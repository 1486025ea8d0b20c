// The load steps on WN_LOAD_ENTRY: the entry text into the edit control.
#pragma once

#include "platform/window_system.h"

inline constexpr char TEXT_OPEN_FAILED[] = "Error opening input file\nExiting";

// Closes errorFile if it is still open, opens the file at errorFilePath as a
// fresh stream into errorFile and looks up entryKey in it. When the key was
// found, hands textBuffer to the edit control in one transfer and one import
// at insertion point 0, then clears the control's changed flag; when it was
// not, sends nothing. The stream stays open. When the file cannot be opened,
// writes TEXT_OPEN_FAILED to standard output and ends the process with
// ZOR_EXIT_OPEN_FAILED; nothing further runs. `window` is not used: every
// field acted on is module-wide.
void load_entry(WindowHandle window);
