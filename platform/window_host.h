/* What a host program needs of the window system beside the services that
 * modules call: the message loop, the character surface and its repaint,
 * window queries, the edit control's contents, the message box presenter and
 * the trace hook. */
#ifndef ERRTXT_PLATFORM_WINDOW_HOST_H
#define ERRTXT_PLATFORM_WINDOW_HOST_H

#include <stdint.h>

#include "platform/window_system.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Message loop ---- */

typedef struct QueuedMessage {
    WindowHandle window;
    uint32_t message;
    MessageParam param1;
    MessageParam param2;
} QueuedMessage;

/* Takes the oldest posted message out of the queue. Answers 1 when one was
 * taken, 0 when the queue is empty. */
PLATFORM_API uint32_t errtxt_take_message(QueuedMessage* out);

/* Runs the procedure of the message's window; a message whose window is gone
 * is dropped (answers 0, the procedure is not called). */
PLATFORM_API MessageResult errtxt_dispatch_message(const QueuedMessage* message);

/* Takes and dispatches messages until the queue is empty and no window needs
 * painting, or until a quit was posted. Windows that need painting get
 * WN_PAINT once the queue is empty. Answers the number of messages
 * dispatched. */
PLATFORM_API uint32_t errtxt_run_until_idle(void);

/* Asks the loop to stop; quit_requested() then answers 1 and the code. */
PLATFORM_API void errtxt_post_quit(int32_t code);
PLATFORM_API uint32_t errtxt_quit_requested(int32_t* code);

/* ---- Windows ---- */

/* System classes beside ED_CLASS, as query_window_class answers them. */
#define DESKTOP_CLASS ((const char*)(uintptr_t)0xFFFF0100u)
#define FRAME_CLASS ((const char*)(uintptr_t)0xFFFF0101u)       /* create_frame_window's frames */
#define MESSAGE_BOX_CLASS ((const char*)(uintptr_t)0xFFFF0102u) /* show_message_box's box */
#define HELP_VIEWER_CLASS ((const char*)(uintptr_t)0xFFFF0103u) /* create_help_viewer_window's */

/* Answers 1 when the handle names a live window (the desktop included). */
PLATFORM_API uint32_t errtxt_is_window(WindowHandle window);
PLATFORM_API uint32_t errtxt_show_window(WindowHandle window, uint32_t visible);
PLATFORM_API uint32_t errtxt_is_window_visible(WindowHandle window); /* it and all its parents */
PLATFORM_API WindowHandle errtxt_query_focus(void);
PLATFORM_API uint32_t errtxt_query_window_id(WindowHandle window);
PLATFORM_API uint32_t errtxt_query_window_style(WindowHandle window);
/* The window's rectangle in its parent's coordinates. */
PLATFORM_API uint32_t errtxt_query_window_position(WindowHandle window, WindowRectangle* out);
/* The class name the window was created with (a system class: its value). */
PLATFORM_API const char* errtxt_query_window_class(WindowHandle window);
/* The first child, or the next sibling (bottom to top of the z-order); 0 at the end. */
PLATFORM_API WindowHandle errtxt_query_first_child(WindowHandle window);
PLATFORM_API WindowHandle errtxt_query_next_sibling(WindowHandle window);
/* Marks the window (and its children) as needing WN_PAINT. */
PLATFORM_API uint32_t errtxt_invalidate_window(WindowHandle window);
/* Sends WN_PAINT now to every visible window that needs it, parents before
 * children, siblings bottom to top. Answers the number painted. */
PLATFORM_API uint32_t errtxt_update_windows(void);

/* ---- The character surface: the desktop, one cell per window unit ---- */

/* A cell's glyph is a Unicode code point (U+0000 to U+10FFFF), or one of
 * these codes above that range: the window system's own drawing shapes, and
 * the right half of a wide character. */
#define SURFACE_GLYPH_SCROLL_TRACK_VERTICAL 0x110000u
#define SURFACE_GLYPH_SCROLL_THUMB_VERTICAL 0x110001u
#define SURFACE_GLYPH_SCROLL_TRACK_HORIZONTAL 0x110002u
#define SURFACE_GLYPH_SCROLL_THUMB_HORIZONTAL 0x110003u
#define SURFACE_GLYPH_ARROW_UP 0x110004u
#define SURFACE_GLYPH_ARROW_DOWN 0x110005u
#define SURFACE_GLYPH_ARROW_LEFT 0x110006u
#define SURFACE_GLYPH_ARROW_RIGHT 0x110007u
#define SURFACE_GLYPH_BOX_HORIZONTAL 0x110008u
#define SURFACE_GLYPH_BOX_VERTICAL 0x110009u
#define SURFACE_GLYPH_BOX_TOP_LEFT 0x11000Au
#define SURFACE_GLYPH_BOX_TOP_RIGHT 0x11000Bu
#define SURFACE_GLYPH_BOX_BOTTOM_LEFT 0x11000Cu
#define SURFACE_GLYPH_BOX_BOTTOM_RIGHT 0x11000Du
#define SURFACE_GLYPH_SCROLL_CORNER 0x11000Eu
/* The cell to the left holds a wide character (CELL_WIDE) that covers this
 * one too. */
#define SURFACE_GLYPH_WIDE_RIGHT 0x11000Fu

/* Cell flags. */
#define CELL_CURSOR 0x1u  /* the focus window's caret */
#define CELL_REVERSE 0x2u /* drawn highlighted (a focused button, a title) */
#define CELL_WIDE 0x4u    /* a wide character: it covers the next cell as well */
#define CELL_MATCH 0x8u   /* a match of the last search (ED_SET_HIGHLIGHTS) */

/* Code points a cell holds after its glyph: every emoji sequence Unicode
 * recommends fits (at most ten code points in all, a kiss of two people with
 * its joiners and selector); the code points of a longer cluster beyond them
 * are not kept. */
#define SURFACE_CELL_MARKS 9u

/* One character cell: one grapheme cluster as the display shows it (its
 * first code point in `glyph`, the code points that join it in `marks`,
 * ended by 0 when fewer), never a control character when the window system
 * drew the text. */
typedef struct SurfaceCell {
    uint32_t glyph;     /* a code point, or a SURFACE_GLYPH_ code */
    int32_t foreground; /* colour index */
    int32_t background; /* colour index */
    uint32_t flags;
    uint32_t marks[SURFACE_CELL_MARKS];
} SurfaceCell;

/* The encoding the window system decodes drawn text with: the text of
 * draw_text and the edit control's contents, for painting and for columns
 * (the bytes are never changed). "auto" (the start): UTF-8 or CP437, chosen
 * on each text (text/auto_encoding.h); "UTF-8", "CP437" or any name iconv
 * knows. Takes effect for text drawn and imported afterwards. Answers 0 and
 * keeps the encoding when the name is unknown. */
PLATFORM_API uint32_t errtxt_set_display_encoding(const char* name);

/* Sets the surface's size; the desktop takes it and the whole surface needs
 * painting. The surface starts at 80 by 24. */
PLATFORM_API uint32_t errtxt_set_surface_size(uint32_t columns, uint32_t rows);

/* The cells, row 0 at the top, `columns` cells per row. Valid until the next
 * set_surface_size. */
PLATFORM_API const SurfaceCell* errtxt_query_surface(uint32_t* columns, uint32_t* rows);

/* ---- The mouse ---- */

/* Hands a mouse message (WN_MOUSE_MOVE, WN_BUTTON_DOWN, WN_BUTTON_UP,
 * WN_WHEEL) at the surface cell `column`, `row` (row 0 at the top) to the
 * window under it: the topmost visible window there, its deepest child.
 * From a WN_BUTTON_DOWN to its WN_BUTTON_UP every message goes to the window
 * that had the button down, wherever the cell is. `flags` is p2 (MOUSE_
 * flags, and the click count of WN_BUTTON_DOWN). Answers what the window
 * answered, 0 when no window is there or the message is no mouse message. */
PLATFORM_API MessageResult errtxt_send_mouse(uint32_t message, int32_t column, int32_t row,
                                             MessageParam flags);

/* Packs a point as the mouse messages' p1, and unpacks it. */
#define MOUSE_POINT(x, y) \
    ((MessageParam)(((uint32_t)(uint16_t)(int16_t)(x)) | ((uint32_t)(uint16_t)(int16_t)(y) << 16)))
#define MOUSE_POINT_X(p) ((int32_t)(int16_t)(uint16_t)((p)&0xFFFFu))
#define MOUSE_POINT_Y(p) ((int32_t)(int16_t)(uint16_t)(((p) >> 16) & 0xFFFFu))

/* ---- The edit control's contents, for hosts ---- */

/* The bytes the control holds, exactly as imported. Valid until it changes. */
PLATFORM_API uint32_t errtxt_edit_query_text(WindowHandle editor, const char** bytes,
                                             uint32_t* length);
/* Lines: a line ends at LF, and a CR directly before that LF belongs to the
 * line end; any other byte, a lone CR included, is text. */
PLATFORM_API uint32_t errtxt_edit_query_line_count(WindowHandle editor);
PLATFORM_API uint32_t errtxt_edit_query_line(WindowHandle editor, uint32_t index,
                                             const char** bytes, uint32_t* length);
PLATFORM_API uint32_t errtxt_edit_query_changed(WindowHandle editor);
PLATFORM_API uint32_t errtxt_edit_query_colors(WindowHandle editor, int32_t* text,
                                               int32_t* background);
/* The first line and column shown. */
PLATFORM_API uint32_t errtxt_edit_query_view(WindowHandle editor, uint32_t* top_line,
                                             uint32_t* first_column);
PLATFORM_API uint32_t
errtxt_edit_query_undo_reset(WindowHandle editor); /* 1 when nothing to undo */
/* The text area's size in cells (the window less its scroll bars). */
PLATFORM_API uint32_t errtxt_edit_query_page(WindowHandle editor, uint32_t* rows,
                                             uint32_t* columns);
/* The selection as byte offsets, first and one past the last (equal: none). */
PLATFORM_API uint32_t errtxt_edit_query_selection(WindowHandle editor, uint32_t* first,
                                                  uint32_t* end);
/* The encoding the control's text is drawn in: the display encoding at its
 * last import, auto resolved for the whole text ("UTF-8" or "CP437"). Null
 * for no edit control; valid until the next import. */
PLATFORM_API const char* errtxt_edit_query_encoding(WindowHandle editor);

/* ---- Finding and selecting text: messages of the edit control ---- */

typedef struct EditFind {
    const char* pattern; /* the bytes to find, matched exactly */
    uint32_t length;     /* at least 1 */
    uint32_t from;       /* forward: the first match at or after this byte offset;
                            backward: the last match that begins before it */
    uint32_t found;      /* written: the match's byte offset */
} EditFind;

#define ED_FIND_FORWARD 0u
#define ED_FIND_BACKWARD 1u
/* p1 the address of an EditFind, p2 ED_FIND_FORWARD or ED_FIND_BACKWARD;
 * answers 1 and writes `found` when the text holds a match, else 0. */
#define ED_FIND 0x01E0u
/* p1 the first byte offset, p2 one past the last (equal: no selection). The
 * selection is painted highlighted (CELL_REVERSE) and brought into view: when
 * its line is not shown, the view moves to show it at the top; when its
 * first column is not shown, to show it. Answers 1. */
#define ED_SET_SELECTION 0x01E1u

typedef struct EditRange {
    uint32_t first; /* byte offsets: the first, and one past the last */
    uint32_t end;
} EditRange;

/* p1 the address of `p2` EditRanges (0 of them: none), which the control
 * copies: from now on, until the next import or ED_SET_HIGHLIGHTS, the cells
 * that show their bytes are painted with CELL_MATCH, as every match of a
 * search is shown beside the current one (the selection). Ranges are cut to
 * the text; the view does not move. Answers 1, or 0 when the control cannot
 * keep them (and then keeps none). */
#define ED_SET_HIGHLIGHTS 0x01E2u

/* ---- Message boxes and the tone ---- */

typedef struct Presenter {
    void* context;
    /* Runs the modal part of a message box: `box` is the message box window,
     * already shown and painted on the surface. Returns when the reader has
     * closed it, with the answer. */
    uint32_t (*run_message_box)(void* context, WindowHandle box, const char* text,
                                const char* caption, uint32_t style);
    /* Sounds a tone. */
    void (*sound_tone)(void* context, uint32_t frequency, uint32_t duration);
} Presenter;

/* Installs the host's presenter (copied); NULL restores the headless one,
 * which writes "caption: text" as one line to standard error and closes the
 * box at once, and records tones without sounding them. */
PLATFORM_API void errtxt_set_presenter(const Presenter* presenter);

/* Tones sounded since the start (or the last platform_reset), and the last. */
PLATFORM_API uint32_t errtxt_query_tone_count(void);
PLATFORM_API uint32_t errtxt_query_last_tone(uint32_t* frequency, uint32_t* duration);

/* ---- Trace ---- */

#define TRACE_SENT 1u       /* a send_message */
#define TRACE_POSTED 2u     /* a post_message (reported once, when queued) */
#define TRACE_DISPATCHED 3u /* a queued message run by dispatch_message */
#define TRACE_BEGIN 1u
#define TRACE_END 2u

typedef struct TraceEvent {
    uint32_t kind;     /* TRACE_SENT, TRACE_POSTED, TRACE_DISPATCHED */
    uint32_t phase;    /* TRACE_BEGIN before the procedure runs, TRACE_END after, with the result */
    uint32_t depth;    /* nesting of sends and dispatches: 0 for the outermost */
    uint64_t sequence; /* numbers messages in the order they began; BEGIN and END share it */
    WindowHandle window;
    uint32_t message;
    MessageParam param1;
    MessageParam param2;
    MessageResult result; /* TRACE_END only; for TRACE_POSTED whether it was queued */
    uint32_t delivered;   /* TRACE_END: 0 when the window did not exist (nothing ran) */
} TraceEvent;

typedef void (*TraceHook)(void* context, const TraceEvent* event);

/* Installs a hook seeing every message sent, posted and dispatched (NULL
 * removes it). */
PLATFORM_API void errtxt_set_trace_hook(TraceHook hook, void* context);

/* Beside the messages, the calls that change something or answer a search:
 * search_path, beep, register_window_class, create_frame_window,
 * create_child_window, set_reserved_word, set_window_size, set_focus,
 * destroy_window and show_message_box (queries and drawing are not
 * reported). A call that sends messages has them nested one level deeper
 * than itself, in the messages' own depth. */
typedef struct CallEvent {
    uint32_t phase;    /* TRACE_BEGIN when called, TRACE_END when it answers */
    uint32_t depth;    /* nesting of messages and calls around it, as TraceEvent's depth */
    uint64_t sequence; /* numbered with the messages: BEGIN and END share it */
    const char* text;  /* BEGIN: "name(arguments)"; END: the answer */
} CallEvent;

typedef void (*CallHook)(void* context, const CallEvent* event);

/* Installs a hook seeing the calls above (NULL removes it). */
PLATFORM_API void errtxt_set_call_hook(CallHook hook, void* context);

#ifdef __cplusplus
}
#endif

/* The plain names the module and the host call (see ERRTXT_PLAIN_NAME). */
#ifndef ERRTXT_PREFIXED_NAMES_ONLY

ERRTXT_PLAIN_NAME uint32_t take_message(QueuedMessage* out) { return errtxt_take_message(out); }

ERRTXT_PLAIN_NAME MessageResult dispatch_message(const QueuedMessage* message) {
    return errtxt_dispatch_message(message);
}

ERRTXT_PLAIN_NAME uint32_t run_until_idle(void) { return errtxt_run_until_idle(); }

ERRTXT_PLAIN_NAME void post_quit(int32_t code) { errtxt_post_quit(code); }

ERRTXT_PLAIN_NAME uint32_t quit_requested(int32_t* code) { return errtxt_quit_requested(code); }

ERRTXT_PLAIN_NAME uint32_t is_window(WindowHandle window) { return errtxt_is_window(window); }

ERRTXT_PLAIN_NAME uint32_t show_window(WindowHandle window, uint32_t visible) {
    return errtxt_show_window(window, visible);
}

ERRTXT_PLAIN_NAME uint32_t is_window_visible(WindowHandle window) {
    return errtxt_is_window_visible(window);
}

ERRTXT_PLAIN_NAME WindowHandle query_focus(void) { return errtxt_query_focus(); }

ERRTXT_PLAIN_NAME uint32_t query_window_id(WindowHandle window) {
    return errtxt_query_window_id(window);
}

ERRTXT_PLAIN_NAME uint32_t query_window_style(WindowHandle window) {
    return errtxt_query_window_style(window);
}

ERRTXT_PLAIN_NAME uint32_t query_window_position(WindowHandle window, WindowRectangle* out) {
    return errtxt_query_window_position(window, out);
}

ERRTXT_PLAIN_NAME const char* query_window_class(WindowHandle window) {
    return errtxt_query_window_class(window);
}

ERRTXT_PLAIN_NAME WindowHandle query_first_child(WindowHandle window) {
    return errtxt_query_first_child(window);
}

ERRTXT_PLAIN_NAME WindowHandle query_next_sibling(WindowHandle window) {
    return errtxt_query_next_sibling(window);
}

ERRTXT_PLAIN_NAME uint32_t invalidate_window(WindowHandle window) {
    return errtxt_invalidate_window(window);
}

ERRTXT_PLAIN_NAME uint32_t update_windows(void) { return errtxt_update_windows(); }

ERRTXT_PLAIN_NAME uint32_t set_surface_size(uint32_t columns, uint32_t rows) {
    return errtxt_set_surface_size(columns, rows);
}

ERRTXT_PLAIN_NAME MessageResult send_mouse(uint32_t message, int32_t column, int32_t row,
                                           MessageParam flags) {
    return errtxt_send_mouse(message, column, row, flags);
}

ERRTXT_PLAIN_NAME const SurfaceCell* query_surface(uint32_t* columns, uint32_t* rows) {
    return errtxt_query_surface(columns, rows);
}

ERRTXT_PLAIN_NAME uint32_t set_display_encoding(const char* name) {
    return errtxt_set_display_encoding(name);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_text(WindowHandle editor, const char** bytes,
                                           uint32_t* length) {
    return errtxt_edit_query_text(editor, bytes, length);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_line_count(WindowHandle editor) {
    return errtxt_edit_query_line_count(editor);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_line(WindowHandle editor, uint32_t index, const char** bytes,
                                           uint32_t* length) {
    return errtxt_edit_query_line(editor, index, bytes, length);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_changed(WindowHandle editor) {
    return errtxt_edit_query_changed(editor);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_colors(WindowHandle editor, int32_t* text,
                                             int32_t* background) {
    return errtxt_edit_query_colors(editor, text, background);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_view(WindowHandle editor, uint32_t* top_line,
                                           uint32_t* first_column) {
    return errtxt_edit_query_view(editor, top_line, first_column);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_undo_reset(WindowHandle editor) {
    return errtxt_edit_query_undo_reset(editor);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_page(WindowHandle editor, uint32_t* rows, uint32_t* columns) {
    return errtxt_edit_query_page(editor, rows, columns);
}

ERRTXT_PLAIN_NAME uint32_t edit_query_selection(WindowHandle editor, uint32_t* first,
                                                uint32_t* end) {
    return errtxt_edit_query_selection(editor, first, end);
}

ERRTXT_PLAIN_NAME const char* edit_query_encoding(WindowHandle editor) {
    return errtxt_edit_query_encoding(editor);
}

ERRTXT_PLAIN_NAME void set_presenter(const Presenter* presenter) {
    errtxt_set_presenter(presenter);
}

ERRTXT_PLAIN_NAME uint32_t query_tone_count(void) { return errtxt_query_tone_count(); }

ERRTXT_PLAIN_NAME uint32_t query_last_tone(uint32_t* frequency, uint32_t* duration) {
    return errtxt_query_last_tone(frequency, duration);
}

ERRTXT_PLAIN_NAME void set_trace_hook(TraceHook hook, void* context) {
    errtxt_set_trace_hook(hook, context);
}

ERRTXT_PLAIN_NAME void set_call_hook(CallHook hook, void* context) {
    errtxt_set_call_hook(hook, context);
}

#endif

#endif
