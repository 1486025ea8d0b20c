// How the terminal shows a pictured cell's shape and colours, shared by the
// display (curses_display.h) and the cells written directly
// (direct_cells.h).
#pragma once

#include "host/screen_renderer.h"

// The terminal colour of a colour index: -1 black, -2 white, -20 the window
// background; indices 0 to 7 are the terminal's own colours; anything else
// is the terminal's default (-1).
short terminal_colour(int index);

// A drawing shape as a Unicode line character; 0 for text.
wchar_t shape_unicode(const PicturedCell& cell);
