#include "viewer/paint_client.h"

void paint_client(WindowHandle window) {
    WindowRectangle area = {};
    // 0: the window system gives the painting a presentation space of its own.
    const PresentationSpace space = begin_paint(window, 0, &area);
    fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
    end_paint(space);
}
