/* The help viewer's side of the viewport protocol: the record a module gets
 * for its viewport, the object communication messages, and a help viewer
 * window that keeps the chain of object communication windows. */
#ifndef ERRTXT_PLATFORM_HELP_VIEWER_H
#define ERRTXT_PLATFORM_HELP_VIEWER_H

#include <stdint.h>

#include "window_system.h" /* beside this header, in the tree and installed */

#ifdef __cplusplus
extern "C" {
#endif

/* Seven 32-bit fields; a module uses the anchor (byte 4), the parent window
 * (byte 16) and writes the frame (byte 24). */
typedef struct ViewportInfo {
    uint32_t record_size;   /* byte 0: sizeof(ViewportInfo) */
    uint32_t anchor;        /* byte 4: anchor handle for register_window_class */
    int32_t viewport_x;     /* byte 8: the viewport's lower left corner in the parent */
    int32_t viewport_y;     /* byte 12 */
    WindowHandle parent;    /* byte 16: parent of the frame, target of the HV_ messages */
    uint32_t viewport_size; /* byte 20: width low 16 bits, height high 16 bits */
    WindowHandle frame;     /* byte 24: written by the module */
} ViewportInfo;

/* p1 new window, p2 0; answers the previous one */
#define HV_SET_OBJECT_COMM_WINDOW 0x0238u
/* p1 replacement, p2 window being removed; answers 0 */
#define HV_UPDATE_OBJECT_COMM_CHAIN 0x0239u
/* p1 selector in the high 16 bits */
#define HV_QUERY 0x023Cu
/* selector: answers the current object communication window */
#define HV_QUERY_OBJECT_COMM_WINDOW 8u

/* The page a help viewer window shows around its viewport. */
typedef struct HelpViewerPage {
    const char* title;      /* drawn in the top border */
    const char* text_above; /* a line of page text above the viewport, or NULL */
    const char* text_below; /* a line of page text below the viewport, or NULL */
} HelpViewerPage;

/* Creates a help viewer window, child of `parent`, at x, y with the size
 * given, visible. It paints its page (border, title, page text) and answers
 * HV_SET_OBJECT_COMM_WINDOW with the previous object communication window and
 * HV_QUERY with selector 8 with the current one. It never keeps a destroyed
 * window as its current one: when its current member goes, the member's
 * predecessor takes its place. The page texts are copied. */
PLATFORM_API WindowHandle errtxt_create_help_viewer_window(WindowHandle parent, int32_t x,
                                                           int32_t y, int32_t width, int32_t height,
                                                           const HelpViewerPage* page);

/* The rectangle, in the help viewer window's coordinates, left for a
 * viewport between the page texts and inside the border. */
PLATFORM_API uint32_t errtxt_help_viewer_query_viewport(WindowHandle viewer, WindowRectangle* out);

/* The current object communication window (0 when none). */
PLATFORM_API WindowHandle errtxt_help_viewer_query_comm_window(WindowHandle viewer);

#ifdef __cplusplus
}
#endif

/* The plain names the module and the host call (see ERRTXT_PLAIN_NAME). */
#ifndef ERRTXT_PREFIXED_NAMES_ONLY

ERRTXT_PLAIN_NAME WindowHandle create_help_viewer_window(WindowHandle parent, int32_t x, int32_t y,
                                                         int32_t width, int32_t height,
                                                         const HelpViewerPage* page) {
    return errtxt_create_help_viewer_window(parent, x, y, width, height, page);
}

ERRTXT_PLAIN_NAME uint32_t help_viewer_query_viewport(WindowHandle viewer, WindowRectangle* out) {
    return errtxt_help_viewer_query_viewport(viewer, out);
}

ERRTXT_PLAIN_NAME WindowHandle help_viewer_query_comm_window(WindowHandle viewer) {
    return errtxt_help_viewer_query_comm_window(viewer);
}

#endif

#endif
