/* Windows and their tree: the window table, the one lookup from a handle to
 * a window, parent and sibling links (siblings from the bottom to the top of
 * the z-order), positions with the origin at the lower left, reserved memory.
 * Internal to the platform library. */
#ifndef ERRTXT_PLATFORM_WINDOW_H
#define ERRTXT_PLATFORM_WINDOW_H

#include <cstdint>

#include "platform/window_class.h"
#include "platform/window_system.h"

namespace platform {

/* How many windows can exist at once, the desktop included. */
constexpr uint32_t WINDOW_TABLE_CAPACITY = 1024;
/* A window's text is kept up to this many bytes, NUL included; a longer
 * text is cut. */
constexpr uint32_t WINDOW_TEXT_SIZE = 128;

struct Window {
    WindowHandle handle = 0;
    WindowHandle parent = 0;
    WindowHandle owner = 0;
    WindowHandle first_child = 0;  // bottom of the children's z-order
    WindowHandle last_child = 0;   // top
    WindowHandle below = 0;        // the sibling under this one
    WindowHandle above = 0;        // the sibling over this one
    const char* class_name = nullptr;
    WindowProcedure procedure = nullptr;
    uint32_t class_style = 0;
    uint32_t style = 0;
    uint32_t id = 0;
    int32_t x = 0;  // lower left corner in the parent's coordinates
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool created = false;       // its WN_CREATE has answered 0
    bool dying = false;         // its destruction has begun
    bool destroy_sent = false;  // it has had its WN_DESTROY
    bool needs_paint = false;
    uint32_t paint_pass = 0;  // the update pass that last visited it
    uint32_t reserved_size = 0;
    unsigned char reserved[CLASS_RESERVED_BYTES_LIMIT] = {};
    char text[WINDOW_TEXT_SIZE] = {};
};

/* The one lookup every operation starts with: the live window of a handle,
 * or null for 0, a free slot or a handle of an older generation. Call it
 * again after anything that can re-enter (a send, a destroy). */
Window* find_window(WindowHandle handle);

Window* desktop_window();
/* Takes the desktop's fixed slot (handle 1); the start of the window system
 * calls it once. */
Window* make_desktop();

/* A new window in a free slot, not yet in the tree; null when the table is
 * full. */
Window* allocate_window();
/* Frees the window's slot; it must be out of the tree. */
void release_window(Window* window);

/* Puts `window` among the children of `parent`: at the top of the z-order
 * for WINDOW_TOP or a handle that is no child of `parent`, else just under
 * the sibling `insert_behind`. */
void link_window(Window* window, Window* parent, WindowHandle insert_behind);
void unlink_window(Window* window);

/* The window after `window` in painting order (parents before children,
 * siblings bottom to top) within the subtree of `root`, or null. */
Window* next_in_tree(const Window* window, const Window* root);

/* True when `window` is `ancestor` or lies inside its subtree. */
bool is_within(const Window* window, const Window* ancestor);

/* Visible itself and every parent up to the desktop. */
bool window_is_visible(const Window* window);

/* The window's lower left corner in desktop coordinates. */
void window_origin(const Window* window, int32_t* x, int32_t* y);

/* Frees the window and its whole subtree without any message (failed
 * creations and resets). */
void release_subtree(Window* window);

/* Number of live windows, the desktop included. */
uint32_t live_window_count();

/* The system's own store into reserved memory (never subject to an armed
 * fault). False when the offset is outside. */
bool store_reserved_word(Window* window, int32_t offset, uint32_t value);

/* Copies `text` (may be null) into the window's text, cut to fit. */
void set_window_text(Window* window, const char* text);

/* Sets the window's size (clamped to 0..65535 a side); when it changed,
 * its parent is drawn again and the window gets WN_SIZE with the old and the
 * new size. The desktop is sized this way too. */
void resize_window(Window* window, int32_t width, int32_t height);

/* Width in the low 16 bits, height in the high 16 bits, as WN_SIZE packs them. */
inline MessageParam pack_size(int32_t width, int32_t height) {
    return static_cast<MessageParam>((static_cast<uint32_t>(width) & 0xFFFFu) |
                                     ((static_cast<uint32_t>(height) & 0xFFFFu) << 16));
}

}  // namespace platform

#endif
