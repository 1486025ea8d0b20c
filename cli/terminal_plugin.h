// Finds and loads the terminal front end, errtxt-terminal.so, from the
// program's own module folder (lib/errtxt beside its bin/ folder).
#pragma once

#include <string>

#include "terminal/terminal_view.h"

// Answers the plugin's entry point, or nullptr with `message` set. The
// plugin stays loaded until the process ends.
TerminalViewEntry load_terminal_front_end(std::string& message);
