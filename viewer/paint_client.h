// The client window's own drawing.
#pragma once

#include "platform/window_system.h"

// Fills the area of `window` that needs drawing with the system colour for
// window backgrounds (COLOR_WINDOW_BACKGROUND). No result is looked at.
void paint_client(WindowHandle window);
