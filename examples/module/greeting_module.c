/* An example viewport module: for a viewport's key it shows a greeting in a
 * read-only edit control that fills the viewport.
 *
 * What every module does:
 * - exports its definition record as `module_definition`, which lists the
 *   module's entries by ordinal and name;
 * - answers the help viewer's call of ZORMain (ordinal 1) for a viewport:
 *   creates a frame window, child of the viewport's parent, with a client
 *   window of its own class, writes the frame into the ViewportInfo, and
 *   answers 0;
 * - does its work in the client window's procedure, handing every message
 *   it does not handle to default_window_procedure. */
#include <stdio.h>
#include <string.h>

#include <errtxt/help_viewer.h>
#include <errtxt/module_loader.h>
#include <errtxt/window_system.h>

#define EXPORTED __attribute__((visibility("default")))

#define CLIENT_CLASS "GREETING_CLIENT"
#define SHOW_GREETING WN_USER /* posted to the client once ZORMain has returned */
#define EDITOR_ID 1

static char greeting[128];
static char class_registered;

static void fill_with_editor(WindowHandle client, WindowHandle editor) {
    WindowRectangle area;
    if (query_window_rectangle(client, &area) != 0) {
        set_window_size(editor, WINDOW_TOP, 0, 0, area.right, area.top, WINDOW_POS_SIZE);
    }
}

static MessageResult client_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                      MessageParam param2) {
    static WindowHandle editor;
    switch (message) {
        case WN_CREATE: {
            WindowRectangle area;
            query_window_rectangle(window, &area);
            editor = create_child_window(
                window, ED_CLASS, NULL,
                WN_STYLE_VISIBLE | ED_STYLE_READ_ONLY | ED_STYLE_VERT_SCROLL, 0, 0, area.right,
                area.top, window, WINDOW_TOP, EDITOR_ID, NULL, NULL);
            return editor == WINDOW_NONE; /* non-zero: the creation fails */
        }
        case WN_SIZE: fill_with_editor(window, editor); return 0;
        case WN_PAINT: {
            WindowRectangle area;
            const PresentationSpace space = begin_paint(window, 0, &area);
            fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
            end_paint(space);
            return 0;
        }
        case SHOW_GREETING: {
            uint32_t insertion_point = 0;
            const uint32_t length = (uint32_t)strlen(greeting);
            send_message(editor, ED_SET_TRANSFER_BUFFER, (MessageParam)greeting, sizeof greeting);
            send_message(editor, ED_IMPORT, (MessageParam)&insertion_point, length);
            send_message(editor, ED_SET_CHANGED, 0, 0);
            return 0;
        }
        case WN_CLOSE:
            destroy_window(query_parent_window(window, WINDOW_RELATION_PARENT));
            return 0;
        default: return default_window_procedure(window, message, param1, param2);
    }
}

EXPORTED uint32_t ZORMain(ViewportInfo* viewport, const char* key) {
    if (viewport == NULL || key == NULL) {
        return 1;
    }
    snprintf(greeting, sizeof greeting, "Hello from the greeting module.\nYour key: %s\n", key);
    if (!class_registered) {
        if (register_window_class(viewport->anchor, CLIENT_CLASS, client_procedure,
                                  CLASS_STYLE_SIZE_REDRAW | CLASS_STYLE_CLIP_CHILDREN, 0) == 0) {
            return 1;
        }
        class_registered = 1;
    }
    uint32_t creation_flags = 0;
    WindowHandle client = WINDOW_NONE;
    const WindowHandle frame = create_frame_window(viewport->parent, 0, &creation_flags,
                                                   CLIENT_CLASS, "Greeting", 0, 0, 0, &client);
    if (frame == WINDOW_NONE) {
        return 1;
    }
    viewport->frame = frame;
    post_message(client, SHOW_GREETING, 0, 0);
    return 0;
}

static const ModuleExport exports[] = {
    {1, "ZORMain", (ModuleProcedure)ZORMain},
};

EXPORTED const ModuleDefinition module_definition = {
    MODULE_DEFINITION_VERSION,
    "greeting",
    "Example viewport module: a greeting for the key",
    exports,
    sizeof exports / sizeof exports[0],
    NULL,
};
