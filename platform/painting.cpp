#include "platform/painting.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "platform/display_encoding.h"
#include "platform/surface.h"
#include "platform/text_cells.h"
#include "platform/window_host.h"

namespace platform {

namespace {

struct Space {
    bool open = false;
    uint8_t generation = 0;
    WindowHandle window = WINDOW_NONE;
};

Space g_spaces[PAINT_SPACE_LIMIT];
uint32_t g_update_pass = 0;

// A space's number: its index plus one in the low 8 bits, its generation
// above, so a space ended and opened again is a new number.
PresentationSpace space_number(uint32_t index) {
    return (static_cast<uint32_t>(g_spaces[index].generation) << 8) | (index + 1);
}

Space* find_space(PresentationSpace space) {
    const uint32_t index = (space & 0xFFu) - 1;
    if ((space & 0xFFu) == 0 || index >= PAINT_SPACE_LIMIT || (space >> 16) != 0) {
        return nullptr;
    }
    Space& s = g_spaces[index];
    if (!s.open || ((space >> 8) & 0xFFu) != s.generation) {
        return nullptr;
    }
    return &s;
}

// Window coordinates moved to the desktop's, held inside 32 bits.
int32_t shifted(int32_t origin, int64_t offset) {
    return static_cast<int32_t>(std::clamp<int64_t>(origin + offset, INT32_MIN, INT32_MAX));
}

bool is_empty(const WindowRectangle& r) { return r.left >= r.right || r.bottom >= r.top; }

WindowRectangle intersect(const WindowRectangle& a, const WindowRectangle& b) {
    return WindowRectangle{std::max(a.left, b.left), std::max(a.bottom, b.bottom),
                           std::min(a.right, b.right), std::min(a.top, b.top)};
}

bool overlaps(const WindowRectangle& a, const WindowRectangle& b) {
    return !is_empty(intersect(a, b));
}

// Where a space draws: the origin of its window and the visible part, both
// in desktop coordinates. False when nothing of it shows or it has gone.
bool space_target(PresentationSpace space, int32_t* origin_x, int32_t* origin_y,
                  WindowRectangle* clip) {
    const Space* s = find_space(space);
    const Window* w = s != nullptr ? find_window(s->window) : nullptr;
    if (w == nullptr) {
        return false;
    }
    window_origin(w, origin_x, origin_y);
    return visible_rectangle(w, clip);
}

void put_cell(const WindowRectangle& clip, int32_t x, int32_t y, const SurfaceCell& cell) {
    if (x < clip.left || x >= clip.right || y < clip.bottom || y >= clip.top) {
        return;
    }
    if (SurfaceCell* target = surface_cell_at(x, y)) {
        *target = cell;
    }
}

}  // namespace

void invalidate_subtree(Window* window) {
    for (Window* w = window; w != nullptr; w = next_in_tree(w, window)) {
        w->needs_paint = true;
    }
}

bool visible_rectangle(const Window* window, WindowRectangle* out) {
    *out = WindowRectangle{0, 0, 0, 0};
    if (!window_is_visible(window)) {
        return false;
    }
    int32_t x = 0;
    int32_t y = 0;
    window_origin(window, &x, &y);
    WindowRectangle r{x, y, x + window->width, y + window->height};
    // Clipped by every ancestor: a child shows only inside its parent.
    for (const Window* a = find_window(window->parent); a != nullptr; a = find_window(a->parent)) {
        window_origin(a, &x, &y);
        r = intersect(r, WindowRectangle{x, y, x + a->width, y + a->height});
    }
    r = intersect(r, WindowRectangle{0, 0, static_cast<int32_t>(surface_columns()),
                                     static_cast<int32_t>(surface_rows())});
    if (is_empty(r)) {
        return false;
    }
    *out = r;
    return true;
}

bool windows_need_painting() {
    Window* desktop = desktop_window();
    for (Window* w = desktop; w != nullptr; w = next_in_tree(w, desktop)) {
        WindowRectangle r;
        if (w->needs_paint && w->created && visible_rectangle(w, &r)) {
            return true;
        }
    }
    return false;
}

uint32_t draw_cells(PresentationSpace space, int32_t x, int32_t y, const SurfaceCell* cells,
                    uint32_t count) {
    int32_t ox = 0;
    int32_t oy = 0;
    WindowRectangle clip;
    if (find_space(space) == nullptr || (cells == nullptr && count != 0)) {
        return 0;
    }
    if (!space_target(space, &ox, &oy, &clip)) {
        return 1;
    }
    const int32_t row = shifted(oy, y);
    if (row < clip.bottom || row >= clip.top) {
        return 1;
    }
    // The cells of one row lie side by side on the surface.
    const int64_t start = std::max<int64_t>(int64_t{ox} + x, clip.left);
    const int64_t end = std::min<int64_t>(int64_t{ox} + x + count, clip.right);
    if (start >= end) {
        return 1;
    }
    SurfaceCell* target = surface_cell_at(static_cast<int32_t>(start), row);
    for (int64_t column = start; column < end; ++column, ++target) {
        const SurfaceCell& cell = cells[column - (int64_t{ox} + x)];
        // Half a wide character is never drawn: the clip cuts it to a blank.
        const bool left_cut = (cell.flags & CELL_WIDE) != 0 && column + 1 >= clip.right;
        const bool right_cut = cell.glyph == SURFACE_GLYPH_WIDE_RIGHT && column - 1 < clip.left;
        if (left_cut || right_cut) {
            *target =
                SurfaceCell{' ', cell.foreground, cell.background, cell.flags & ~CELL_WIDE, {}};
        } else {
            *target = cell;
        }
    }
    return 1;
}

void reset_painting() {
    for (Space& s : g_spaces) {
        s.open = false;
        s.window = WINDOW_NONE;
    }
}

}  // namespace platform

using platform::find_window;
using platform::Window;

namespace {

// The window after `w`'s subtree in painting order.
Window* next_after_subtree(const Window* w, const Window* root) {
    for (const Window* a = w; a != nullptr && a != root; a = find_window(a->parent)) {
        if (Window* over = find_window(a->above)) {
            return over;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" {

PLATFORM_API uint32_t errtxt_invalidate_window(WindowHandle window) {
    Window* w = find_window(window);
    if (w == nullptr) {
        return 0;
    }
    platform::invalidate_subtree(w);
    return 1;
}

PLATFORM_API uint32_t errtxt_update_windows(void) {
    using platform::PAINT_TRACK_LIMIT;
    // Parents before children, siblings bottom to top, as the surface
    // stacks them. A window is painted when it needs it or when it overlaps
    // something painted earlier in this update, since that painting covered
    // part of it.
    const uint32_t pass = ++platform::g_update_pass;
    WindowRectangle painted[PAINT_TRACK_LIMIT];
    uint32_t painted_count = 0;
    bool paint_everything_after = false;
    uint32_t count = 0;
    Window* const desktop = platform::desktop_window();
    Window* w = desktop;
    while (w != nullptr) {
        WindowRectangle clip;
        if (!w->created || !platform::visible_rectangle(w, &clip)) {
            // Hidden, out of sight or still being made: nor its children.
            w->paint_pass = pass;
            w = next_after_subtree(w, desktop);
            continue;
        }
        bool paint = false;
        if (w->paint_pass != pass) {
            w->paint_pass = pass;
            paint = w->needs_paint || paint_everything_after;
            for (uint32_t i = 0; i < painted_count && !paint; ++i) {
                paint = platform::overlaps(clip, painted[i]);
            }
        }
        if (!paint) {
            w = platform::next_in_tree(w, desktop);
            continue;
        }
        if (painted_count < PAINT_TRACK_LIMIT) {
            painted[painted_count++] = clip;
        } else {
            paint_everything_after = true;
        }
        // Valid before the message: a procedure that does not begin painting
        // is not asked again and again.
        w->needs_paint = false;
        ++count;
        const WindowHandle handle = w->handle;
        send_message(handle, WN_PAINT, 0, 0);
        w = find_window(handle);
        // A procedure may have destroyed windows while painting: start the
        // walk again; windows visited in this update are passed over.
        w = w != nullptr ? platform::next_in_tree(w, desktop) : desktop;
    }
    return count;
}

PLATFORM_API PresentationSpace errtxt_begin_paint(WindowHandle window, PresentationSpace space,
                                                  WindowRectangle* out) {
    using platform::g_spaces;
    Window* w = find_window(window);
    if (w == nullptr) {
        return 0;
    }
    uint32_t index = platform::PAINT_SPACE_LIMIT;
    if (platform::Space* given = platform::find_space(space)) {
        index = static_cast<uint32_t>(given - g_spaces);
    } else {
        // A window painting again without having ended keeps its space.
        for (uint32_t i = 0;
             i < platform::PAINT_SPACE_LIMIT && index == platform::PAINT_SPACE_LIMIT; ++i) {
            if (g_spaces[i].open && g_spaces[i].window == window) {
                index = i;
            }
        }
        for (uint32_t i = 0;
             i < platform::PAINT_SPACE_LIMIT && index == platform::PAINT_SPACE_LIMIT; ++i) {
            if (!g_spaces[i].open) {
                index = i;
                g_spaces[i].open = true;
                ++g_spaces[i].generation;
            }
        }
        if (index == platform::PAINT_SPACE_LIMIT) {
            return 0;
        }
    }
    g_spaces[index].window = window;
    w->needs_paint = false;
    if (out != nullptr) {
        // The whole window is drawn again each time.
        *out = WindowRectangle{0, 0, w->width, w->height};
    }
    return platform::space_number(index);
}

PLATFORM_API uint32_t errtxt_fill_rectangle(PresentationSpace space,
                                            const WindowRectangle* rectangle, int32_t colour) {
    int32_t ox = 0;
    int32_t oy = 0;
    WindowRectangle clip;
    if (platform::find_space(space) == nullptr || rectangle == nullptr) {
        return 0;
    }
    if (!platform::space_target(space, &ox, &oy, &clip)) {
        return 1;
    }
    const WindowRectangle area = platform::intersect(
        clip, WindowRectangle{
                  platform::shifted(ox, rectangle->left), platform::shifted(oy, rectangle->bottom),
                  platform::shifted(ox, rectangle->right), platform::shifted(oy, rectangle->top)});
    const SurfaceCell cell{' ', COLOR_BLACK, colour, 0, {}};
    // The area lies inside the clip, which lies inside the surface: row by row.
    for (int32_t y = area.bottom; y < area.top && area.left < area.right; ++y) {
        std::fill_n(platform::surface_cell_at(area.left, y), area.right - area.left, cell);
    }
    return 1;
}

PLATFORM_API uint32_t errtxt_draw_text(PresentationSpace space, int32_t x, int32_t y,
                                       const char* bytes, uint32_t length, int32_t foreground,
                                       int32_t background) {
    if (platform::find_space(space) == nullptr || (bytes == nullptr && length != 0)) {
        return 0;
    }
    // Nothing may leave the interface as an exception: without memory for
    // the cells nothing is drawn.
    try {
        const text::DecodedText decoded =
            platform::display_codec().decode(std::string_view(bytes, length));
        std::vector<SurfaceCell> cells;
        platform::text_cells(decoded, 0, 0, platform::text_columns(decoded, 0), foreground,
                             background, cells);
        return platform::draw_cells(space, x, y, cells.data(), static_cast<uint32_t>(cells.size()));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

PLATFORM_API uint32_t errtxt_draw_glyph(PresentationSpace space, int32_t x, int32_t y,
                                        uint32_t glyph, int32_t foreground, int32_t background,
                                        uint32_t flags) {
    int32_t ox = 0;
    int32_t oy = 0;
    WindowRectangle clip;
    if (platform::find_space(space) == nullptr) {
        return 0;
    }
    if (platform::space_target(space, &ox, &oy, &clip)) {
        platform::put_cell(clip, platform::shifted(ox, x), platform::shifted(oy, y),
                           SurfaceCell{glyph, foreground, background, flags, {}});
    }
    return 1;
}

PLATFORM_API uint32_t errtxt_end_paint(PresentationSpace space) {
    platform::Space* s = platform::find_space(space);
    if (s == nullptr) {
        return 0;
    }
    s->open = false;
    s->window = WINDOW_NONE;
    return 1;
}

}  // extern "C"
