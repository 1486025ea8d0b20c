#include "viewer/close_viewport.h"

#include "state/module_state.h"

void close_viewport(WindowHandle window) {
    const WindowHandle frame = query_parent_window(window, WINDOW_RELATION_PARENT);
    destroy_window(frame);
    // After the windows: the leave has run while the stream was still open.
    module_state.errorFile.close();
}
