/* A scroll bar apart from the control it scrolls: where its arrows, track
 * and thumb stand along its length, and the glyph of each of its cells. Pure
 * functions of the bar's length and the view; the edit control paints what
 * they answer. Internal. */
#ifndef ERRTXT_PLATFORM_SCROLL_BAR_H
#define ERRTXT_PLATFORM_SCROLL_BAR_H

#include <cstdint>
#include <vector>

#include "platform/window_host.h"

namespace platform {

/* The thumb inside its track: `start` cells from the track's start, `size`
 * cells long; start + size never passes the track's end. */
struct ScrollThumb {
    uint32_t start;
    uint32_t size;
};

/* The thumb of a track of `track` cells over a document of `total` units
 * (lines, or the longest line's columns) of which `visible` are shown from
 * unit `position`. When total <= visible the thumb fills the whole track;
 * otherwise its size is max(1, floor(track * visible / total)), cut to the
 * track, and it starts round((track - size) * position / (total - visible))
 * cells in, so that it touches the track's start at position 0 and its end
 * at the last position (a position beyond it stays at the end). */
ScrollThumb scroll_thumb(uint32_t track, uint32_t total, uint32_t visible, uint32_t position);

/* A bar's parts along its length, counted from its start (top or left): an
 * arrow in the first and the last cell when the bar has at least 2 cells
 * (a shorter bar is all track), the track between them with its thumb. */
struct ScrollBarLayout {
    bool arrows;
    uint32_t track_start;  // the first track cell: 1 with arrows, else 0
    uint32_t track;        // track cells
    ScrollThumb thumb;     // inside the track
};

ScrollBarLayout scroll_bar_layout(uint32_t length, uint32_t total, uint32_t visible,
                                  uint32_t position);

/* The glyphs a bar is drawn with (SURFACE_GLYPH_ codes). */
struct ScrollBarGlyphs {
    uint32_t first_arrow;  // the up or left arrow
    uint32_t last_arrow;   // the down or right arrow
    uint32_t track;
    uint32_t thumb;
};

inline constexpr ScrollBarGlyphs VERTICAL_SCROLL_BAR{
    SURFACE_GLYPH_ARROW_UP, SURFACE_GLYPH_ARROW_DOWN, SURFACE_GLYPH_SCROLL_TRACK_VERTICAL,
    SURFACE_GLYPH_SCROLL_THUMB_VERTICAL};
inline constexpr ScrollBarGlyphs HORIZONTAL_SCROLL_BAR{
    SURFACE_GLYPH_ARROW_LEFT, SURFACE_GLYPH_ARROW_RIGHT, SURFACE_GLYPH_SCROLL_TRACK_HORIZONTAL,
    SURFACE_GLYPH_SCROLL_THUMB_HORIZONTAL};

/* The glyph of each of the bar's `length` cells, from its start to its end,
 * laid out as scroll_bar_layout says. */
std::vector<uint32_t> scroll_bar_cells(uint32_t length, const ScrollBarGlyphs& glyphs,
                                       uint32_t total, uint32_t visible, uint32_t position);

}  // namespace platform

#endif
