/* A viewport module of the help viewer's interface other than errtxt, for
 * the host's --module tests: ZORMain (ordinal 1) makes a frame whose client
 * holds an edit control, and imports one line, "viewport module: KEY", for
 * every key but "none", for which it imports nothing. Its client destroys
 * the frame on WN_CLOSE and keeps the edit control covering itself. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "platform/help_viewer.h"
#include "platform/module_loader.h"
#include "platform/window_system.h"

#define EXPORTED __attribute__((visibility("default")))

static const char CLIENT_CLASS[] = "VIEWPORT_TEST";
static char entry[80];
static WindowHandle editor = WINDOW_NONE;

static MessageResult client_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                      MessageParam param2) {
    switch (message & 0xFFFFu) {
        case WN_CLOSE:
            destroy_window(query_parent_window(window, WINDOW_RELATION_PARENT));
            return 0;
        case WN_SIZE:
            set_window_size(editor, WINDOW_TOP, 0, 0, (int32_t)(param2 & 0xFFFFu),
                            (int32_t)((param2 >> 16) & 0xFFFFu), WINDOW_POS_MOVE | WINDOW_POS_SIZE);
            return 0;
        default: return default_window_procedure(window, message, param1, param2);
    }
}

static uint32_t viewport_main(ViewportInfo* viewport, const char* key) {
    if (viewport == NULL || key == NULL) {
        return 17u;
    }
    if (register_window_class(viewport->anchor, CLIENT_CLASS, client_procedure, 0u, 0u) == 0) {
        return 1u;
    }
    uint32_t flags = 0;
    WindowHandle client = WINDOW_NONE;
    const WindowHandle frame = create_frame_window(viewport->parent, 0, &flags, CLIENT_CLASS,
                                                   "viewport", 0, 0, 0, &client);
    if (frame == WINDOW_NONE) {
        return 1u;
    }
    viewport->frame = frame;
    const int32_t width = (int32_t)(viewport->viewport_size & 0xFFFFu);
    const int32_t height = (int32_t)(viewport->viewport_size >> 16);
    editor = create_child_window(client, ED_CLASS, NULL, WN_STYLE_VISIBLE | ED_STYLE_READ_ONLY, 0,
                                 0, width, height, client, WINDOW_TOP, 1u, NULL, NULL);
    if (editor == WINDOW_NONE) {
        return 1u;
    }
    if (strcmp(key, "none") != 0) {
        snprintf(entry, sizeof entry, "viewport module: %s\n", key);
        uint32_t point = 0;
        send_message(editor, ED_SET_TRANSFER_BUFFER, (MessageParam)entry, strlen(entry));
        send_message(editor, ED_IMPORT, (MessageParam)&point, strlen(entry));
    }
    return 0;
}

static const ModuleExport viewport_exports[] = {
    {1u, "ZORMain", (ModuleProcedure)viewport_main},
};

EXPORTED const ModuleDefinition module_definition = {
    MODULE_DEFINITION_VERSION,
    "viewport_module",
    "A viewport module for the host's tests",
    viewport_exports,
    1u,
    NULL,
};
