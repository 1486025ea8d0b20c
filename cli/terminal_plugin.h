// Finds and loads the front ends of errtxt view, errtxt-terminal.so and
// errtxt-window.so, from the program's own module folder (lib/errtxt beside
// its bin/ folder).
#pragma once

#include <string>

#include "terminal/terminal_view.h"

// Answers the terminal plugin's entry point, or nullptr with `message` set.
// The plugin stays loaded until the process ends.
TerminalViewEntry load_terminal_front_end(std::string& message);

// The same for the desktop window's plugin (window/window_view.h, which
// takes the same request); `message` names a build without it.
TerminalViewEntry load_window_front_end(std::string& message);
