// The desktop front end as a plugin of the errtxt program: errtxt-window.so
// in the program's module folder, loaded by errtxt view --window alone, so
// that no other command loads the toolkit. It takes the terminal front end's
// request (terminal/terminal_view.h) and exports one name.
#pragma once

#include "terminal/terminal_view.h"

inline constexpr char WINDOW_PLUGIN_FILE[] = "errtxt-window.so";
inline constexpr char WINDOW_VIEW_ENTRY[] = "errtxt_window_view";

// Shows the entry of `request->key` in a desktop window until the reader
// closes it, and answers the status errtxt view ends with; 2 with
// `request->message` set when no window can be opened (no display).
extern "C" {
typedef int (*WindowViewEntry)(TerminalViewRequest* request);
TERMINAL_VIEW_API int errtxt_window_view(TerminalViewRequest* request);
}
