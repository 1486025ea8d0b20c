/* The window system services that modules call: window classes, frame and
 * child windows, synchronous and posted messages, default processing,
 * reserved memory, painting, focus, destruction and message boxes.
 *
 * C-compatible: plain integers and structs, no exceptions cross it. One
 * instance per process, shared by the program and every module it loads.
 * Everything runs on the one thread that owns the windows. */
#ifndef ERRTXT_PLATFORM_WINDOW_SYSTEM_H
#define ERRTXT_PLATFORM_WINDOW_SYSTEM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Every function the platform library exports is named errtxt_..., so that
 * no other library in the process (the terminal library has a beep of its
 * own) can take a call meant for the window system. Callers use the plain
 * names of the window system's vocabulary (send_message, beep); each header
 * maps them, after its declarations, to the exported ones.
 *
 * The mapping is a forwarding function, not a macro: a macro would rename
 * every use of the word, other libraries' declarations (the terminal
 * library's beep) and struct members included. In C++ it is an inline
 * function with C++ linkage, one for the whole program, which overloads a C
 * function of the same name from another library; in C it is static inline,
 * since C's plain inline needs an external definition in one translation
 * unit. Define ERRTXT_PREFIXED_NAMES_ONLY before including a platform header
 * to see only the errtxt_ names (for C code that includes another library
 * with one of the plain names). */
#define PLATFORM_API __attribute__((visibility("default")))
#ifdef __cplusplus
#define ERRTXT_PLAIN_NAME inline
#else
#define ERRTXT_PLAIN_NAME static inline
#endif

/* A window handle: 0 none, 1 the desktop, 3 the top of the z-order where an
 * operation takes a window to insert behind. Handles 0 to 3 are never given
 * to a created window; a handle encodes a table slot and its generation, so a
 * stale handle never reaches a newer window. */
typedef uint32_t WindowHandle;
#define WINDOW_NONE ((WindowHandle)0)
#define WINDOW_DESKTOP ((WindowHandle)1)
#define WINDOW_TOP ((WindowHandle)3)

/* Message parameters and results are pointer-sized because some messages
 * carry addresses; packed values use the low 32 bits. */
typedef uintptr_t MessageParam;
typedef uintptr_t MessageResult;

typedef MessageResult (*WindowProcedure)(WindowHandle window, uint32_t message, MessageParam param1,
                                         MessageParam param2);

/* Rectangle with the origin at the lower left; right and top exclusive. */
typedef struct WindowRectangle {
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t top;
} WindowRectangle;

typedef uint32_t PresentationSpace;

/* Window messages. Only the low 16 bits of a message number count. */
#define WN_CREATE 0x0001u   /* sent inside the creation; non-zero answer makes it fail */
#define WN_DESTROY 0x0002u  /* sent to a window, then its children, while destroyed */
#define WN_SIZE 0x0007u     /* p1 old size, p2 new size: width low 16 bits, height high 16 bits */
#define WN_SETFOCUS 0x000Fu /* p1 low 16 bits 1 when gaining, 0 when losing; p2 the other */
#define WN_PAINT 0x0023u    /* part of the window must be drawn again */
#define WN_CLOSE 0x0029u    /* the window is to be closed; a frame hands it to its client */
#define WN_KEY 0x007Au      /* p1 a VIRTUAL_KEY_ code, sent by the host to the focus window */
#define WN_USER 0x1000u     /* first number free for a class's own messages */

/* The mouse, as the host hands it over (send_mouse): p1 of each is the point
 * in the window's own cells, origin lower left, x in the low 16 bits and y
 * in the high 16 bits, each signed (outside the window while a button that
 * went down in it is held); p2 MOUSE_ flags, and for WN_BUTTON_DOWN the
 * click's count in the low 8 bits (1, 2 a double click, 3 a triple one).
 * The one button is the primary one. Unanswered, they do nothing. */
#define WN_MOUSE_MOVE 0x0090u  /* the pointer moved */
#define WN_BUTTON_DOWN 0x0091u /* the button went down */
#define WN_BUTTON_UP 0x0092u   /* and up */
#define WN_WHEEL 0x0093u       /* p2 notches: low 16 bits down (signed), high 16 bits right */
#define MOUSE_BUTTON_HELD 0x0100u
#define MOUSE_SHIFT 0x0200u /* Shift was held: a click extends the selection */

/* Keys of WN_KEY. */
#define VIRTUAL_KEY_UP 1u
#define VIRTUAL_KEY_DOWN 2u
#define VIRTUAL_KEY_LEFT 3u
#define VIRTUAL_KEY_RIGHT 4u
#define VIRTUAL_KEY_PAGE_UP 5u
#define VIRTUAL_KEY_PAGE_DOWN 6u
#define VIRTUAL_KEY_HOME 7u /* to the first line */
#define VIRTUAL_KEY_END 8u  /* to the last page */

/* Window styles. */
#define WN_STYLE_VISIBLE 0x80000000u

/* Class styles. */
#define CLASS_STYLE_SIZE_REDRAW 0x00000004u
#define CLASS_STYLE_CLIP_CHILDREN 0x20000000u

/* Colour indices. */
#define COLOR_BLACK (-1)
#define COLOR_WHITE (-2)
#define COLOR_WINDOW_BACKGROUND (-20)

/* Relations for query_parent_window. */
#define WINDOW_RELATION_OWNER 4
#define WINDOW_RELATION_PARENT 5

/* Flags of set_window_size. */
#define WINDOW_POS_SIZE 0x0001u
#define WINDOW_POS_MOVE 0x0002u
#define WINDOW_POS_ZORDER 0x0004u
#define WINDOW_POS_SHOW 0x0008u
#define WINDOW_POS_HIDE 0x0010u

/* Message box styles and answers. */
#define MESSAGE_BOX_OK 0x0000u
#define MESSAGE_BOX_ICON_INFORMATION 0x0030u
#define MESSAGE_BOX_MOVABLE 0x4000u
#define MESSAGE_BOX_ANSWER_OK 1u

/* The multi-line edit control: a system class named by this value in place
 * of a class name (a class "name" from 0xFFFF0000 up is a system class). */
#define ED_CLASS ((const char*)(uintptr_t)0xFFFF000Au)
#define ED_STYLE_VERT_SCROLL 0x00000004u
#define ED_STYLE_HORZ_SCROLL 0x00000008u
#define ED_STYLE_READ_ONLY 0x00000010u
#define ED_SET_CHANGED 0x01BBu         /* p1 the new changed flag (0 or 1) */
#define ED_SET_TRANSFER_BUFFER 0x01C2u /* p1 buffer address, p2 its size in bytes */
#define ED_IMPORT \
    0x01C3u /* p1 address of a uint32_t insertion point, p2 byte count; answers bytes inserted */
#define ED_RESET_UNDO 0x01CFu
#define ED_SET_TEXT_COLOR 0x01D2u /* p1 colour index */
#define ED_SET_BACK_COLOR 0x01D4u /* p1 colour index */

/* Registers a window class whose windows each carry `reserved_bytes` of
 * reserved memory, zero when a window is created. Registering a name again
 * replaces its procedure, style and size. Answers non-zero when done. */
PLATFORM_API uint32_t errtxt_register_window_class(uint32_t anchor, const char* class_name,
                                                   WindowProcedure procedure, uint32_t class_style,
                                                   uint32_t reserved_bytes);

/* Creates a frame window, child of `parent`, and its client window of class
 * `client_class`, child of the frame. The frame is invisible unless
 * `frame_style` has WN_STYLE_VISIBLE, has no frame controls when
 * *creation_flags is 0, keeps its client covering it, hands WN_CLOSE and
 * HV_UPDATE_OBJECT_COMM_CHAIN to the client and passes HV_QUERY to its own
 * parent. The client gets WN_CREATE inside this call; a non-zero answer makes
 * the whole creation fail and leaves no window behind. Answers the frame and
 * writes the client to *client_out (0 and 0 on failure). */
PLATFORM_API WindowHandle errtxt_create_frame_window(WindowHandle parent, uint32_t frame_style,
                                                     uint32_t* creation_flags,
                                                     const char* client_class, const char* title,
                                                     uint32_t client_style,
                                                     uint32_t resource_module, uint32_t resource_id,
                                                     WindowHandle* client_out);

/* Creates a child window of `parent` of class `window_class` (a registered
 * name or a system class such as ED_CLASS) at x, y (its lower left corner in
 * the parent's coordinates) with the given size. `insert_behind` is
 * WINDOW_TOP or a sibling. The window gets WN_CREATE inside the call; a
 * non-zero answer makes the creation fail. Answers the window, 0 on failure. */
PLATFORM_API WindowHandle errtxt_create_child_window(WindowHandle parent, const char* window_class,
                                                     const char* text, uint32_t style, int32_t x,
                                                     int32_t y, int32_t width, int32_t height,
                                                     WindowHandle owner, WindowHandle insert_behind,
                                                     uint32_t id, const void* control_data,
                                                     const void* presentation_parameters);

/* Calls the window's procedure at once, nested on this thread, and answers
 * its result. A message to 0, to a destroyed or unknown window, or beyond the
 * nesting limit does nothing and answers 0. */
PLATFORM_API MessageResult errtxt_send_message(WindowHandle window, uint32_t message,
                                               MessageParam param1, MessageParam param2);

/* Appends the message to the thread's queue and returns at once; the message
 * loop delivers it later, in order. Answers non-zero when queued (0 for a
 * window that does not exist or a full queue). */
PLATFORM_API uint32_t errtxt_post_message(WindowHandle window, uint32_t message,
                                          MessageParam param1, MessageParam param2);

/* Default processing: answers 0, except that HV_QUERY goes on to the
 * window's parent (0 when there is none). */
PLATFORM_API MessageResult errtxt_default_window_procedure(WindowHandle window, uint32_t message,
                                                           MessageParam param1,
                                                           MessageParam param2);

/* The 32-bit word at `offset` of the window's reserved memory (0 when the
 * window or the offset is not valid). */
PLATFORM_API uint32_t errtxt_query_reserved_word(WindowHandle window, int32_t offset);

/* Stores `value` at `offset` of the window's reserved memory. Answers
 * non-zero when stored. */
PLATFORM_API uint32_t errtxt_set_reserved_word(WindowHandle window, int32_t offset, uint32_t value);

/* The window's parent (relation 5) or owner (relation 4); 0 otherwise. */
PLATFORM_API WindowHandle errtxt_query_parent_window(WindowHandle window, int32_t relation);

/* The window's rectangle in its own coordinates: left = bottom = 0,
 * right = width, top = height. Answers non-zero on success. */
PLATFORM_API uint32_t errtxt_query_window_rectangle(WindowHandle window, WindowRectangle* out);

/* Changes what `flags` names: size (WN_SIZE follows when it changed),
 * position, z-order, visibility. Answers non-zero on success. */
PLATFORM_API uint32_t errtxt_set_window_size(WindowHandle window, WindowHandle insert_behind,
                                             int32_t x, int32_t y, int32_t width, int32_t height,
                                             uint32_t flags);

/* Gives the input focus to `window` (0 takes it from everyone). The window
 * losing it gets WN_SETFOCUS with p1 0, then the window gaining it with p1 1.
 * Answers non-zero on success. */
PLATFORM_API uint32_t errtxt_set_focus(WindowHandle desktop, WindowHandle window);

/* Starts painting the window: answers a presentation space (its own when
 * `space` is 0) and writes the area that needs drawing, in the window's
 * coordinates. Drawing is clipped to the window's visible part. */
PLATFORM_API PresentationSpace errtxt_begin_paint(WindowHandle window, PresentationSpace space,
                                                  WindowRectangle* out);

/* Fills the rectangle (window coordinates) with the colour. */
PLATFORM_API uint32_t errtxt_fill_rectangle(PresentationSpace space,
                                            const WindowRectangle* rectangle, int32_t colour);

/* Draws `length` bytes as cells from x, y (window coordinates) in the given
 * colours, decoded under the display encoding: one character with its
 * combining marks per cell, two cells for a wide character, control
 * characters and undecodable bytes drawn visibly. */
PLATFORM_API uint32_t errtxt_draw_text(PresentationSpace space, int32_t x, int32_t y,
                                       const char* bytes, uint32_t length, int32_t foreground,
                                       int32_t background);

/* Draws one cell: a code point, or a SURFACE_GLYPH_ code, with CELL_ flags. */
PLATFORM_API uint32_t errtxt_draw_glyph(PresentationSpace space, int32_t x, int32_t y,
                                        uint32_t glyph, int32_t foreground, int32_t background,
                                        uint32_t flags);

PLATFORM_API uint32_t errtxt_end_paint(PresentationSpace space);

/* Destroys the window and its children: WN_DESTROY to the window, then to
 * its children, depth first; the handles die after the whole subtree has had
 * its message. A procedure still running on a window being destroyed keeps
 * working. Answers non-zero on success. */
PLATFORM_API uint32_t errtxt_destroy_window(WindowHandle window);

/* Shows a modal message box through the host's presenter and returns when it
 * has been closed, with the answer (MESSAGE_BOX_ANSWER_OK). The focus is
 * saved before and restored after. */
PLATFORM_API uint32_t errtxt_show_message_box(WindowHandle parent, WindowHandle owner,
                                              const char* text, const char* caption, uint32_t id,
                                              uint32_t style);

#ifdef __cplusplus
}
#endif

/* The plain names the module and the host call (see ERRTXT_PLAIN_NAME). */
#ifndef ERRTXT_PREFIXED_NAMES_ONLY

ERRTXT_PLAIN_NAME uint32_t register_window_class(uint32_t anchor, const char* class_name,
                                                 WindowProcedure procedure, uint32_t class_style,
                                                 uint32_t reserved_bytes) {
    return errtxt_register_window_class(anchor, class_name, procedure, class_style, reserved_bytes);
}

ERRTXT_PLAIN_NAME WindowHandle create_frame_window(WindowHandle parent, uint32_t frame_style,
                                                   uint32_t* creation_flags,
                                                   const char* client_class, const char* title,
                                                   uint32_t client_style, uint32_t resource_module,
                                                   uint32_t resource_id, WindowHandle* client_out) {
    return errtxt_create_frame_window(parent, frame_style, creation_flags, client_class, title,
                                      client_style, resource_module, resource_id, client_out);
}

ERRTXT_PLAIN_NAME WindowHandle create_child_window(WindowHandle parent, const char* window_class,
                                                   const char* text, uint32_t style, int32_t x,
                                                   int32_t y, int32_t width, int32_t height,
                                                   WindowHandle owner, WindowHandle insert_behind,
                                                   uint32_t id, const void* control_data,
                                                   const void* presentation_parameters) {
    return errtxt_create_child_window(parent, window_class, text, style, x, y, width, height, owner,
                                      insert_behind, id, control_data, presentation_parameters);
}

ERRTXT_PLAIN_NAME MessageResult send_message(WindowHandle window, uint32_t message,
                                             MessageParam param1, MessageParam param2) {
    return errtxt_send_message(window, message, param1, param2);
}

ERRTXT_PLAIN_NAME uint32_t post_message(WindowHandle window, uint32_t message, MessageParam param1,
                                        MessageParam param2) {
    return errtxt_post_message(window, message, param1, param2);
}

ERRTXT_PLAIN_NAME MessageResult default_window_procedure(WindowHandle window, uint32_t message,
                                                         MessageParam param1, MessageParam param2) {
    return errtxt_default_window_procedure(window, message, param1, param2);
}

ERRTXT_PLAIN_NAME uint32_t query_reserved_word(WindowHandle window, int32_t offset) {
    return errtxt_query_reserved_word(window, offset);
}

ERRTXT_PLAIN_NAME uint32_t set_reserved_word(WindowHandle window, int32_t offset, uint32_t value) {
    return errtxt_set_reserved_word(window, offset, value);
}

ERRTXT_PLAIN_NAME WindowHandle query_parent_window(WindowHandle window, int32_t relation) {
    return errtxt_query_parent_window(window, relation);
}

ERRTXT_PLAIN_NAME uint32_t query_window_rectangle(WindowHandle window, WindowRectangle* out) {
    return errtxt_query_window_rectangle(window, out);
}

ERRTXT_PLAIN_NAME uint32_t set_window_size(WindowHandle window, WindowHandle insert_behind,
                                           int32_t x, int32_t y, int32_t width, int32_t height,
                                           uint32_t flags) {
    return errtxt_set_window_size(window, insert_behind, x, y, width, height, flags);
}

ERRTXT_PLAIN_NAME uint32_t set_focus(WindowHandle desktop, WindowHandle window) {
    return errtxt_set_focus(desktop, window);
}

ERRTXT_PLAIN_NAME PresentationSpace begin_paint(WindowHandle window, PresentationSpace space,
                                                WindowRectangle* out) {
    return errtxt_begin_paint(window, space, out);
}

ERRTXT_PLAIN_NAME uint32_t fill_rectangle(PresentationSpace space, const WindowRectangle* rectangle,
                                          int32_t colour) {
    return errtxt_fill_rectangle(space, rectangle, colour);
}

ERRTXT_PLAIN_NAME uint32_t draw_text(PresentationSpace space, int32_t x, int32_t y,
                                     const char* bytes, uint32_t length, int32_t foreground,
                                     int32_t background) {
    return errtxt_draw_text(space, x, y, bytes, length, foreground, background);
}

ERRTXT_PLAIN_NAME uint32_t draw_glyph(PresentationSpace space, int32_t x, int32_t y, uint32_t glyph,
                                      int32_t foreground, int32_t background, uint32_t flags) {
    return errtxt_draw_glyph(space, x, y, glyph, foreground, background, flags);
}

ERRTXT_PLAIN_NAME uint32_t end_paint(PresentationSpace space) { return errtxt_end_paint(space); }

ERRTXT_PLAIN_NAME uint32_t destroy_window(WindowHandle window) {
    return errtxt_destroy_window(window);
}

ERRTXT_PLAIN_NAME uint32_t show_message_box(WindowHandle parent, WindowHandle owner,
                                            const char* text, const char* caption, uint32_t id,
                                            uint32_t style) {
    return errtxt_show_message_box(parent, owner, text, caption, id, style);
}

#endif

#endif
