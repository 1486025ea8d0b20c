/* Painting: which windows need WN_PAINT, the update in painting order, and
 * presentation spaces that draw onto the surface clipped to a window's
 * visible part. Internal. */
#ifndef ERRTXT_PLATFORM_PAINTING_H
#define ERRTXT_PLATFORM_PAINTING_H

#include <cstdint>

#include "platform/window.h"

namespace platform {

/* Presentation spaces open at once; one more begin_paint answers 0. */
constexpr uint32_t PAINT_SPACE_LIMIT = 16;
/* Windows an update remembers as painted for the overlap test; beyond it,
 * every later window of that update is painted as well. */
constexpr uint32_t PAINT_TRACK_LIMIT = 64;

/* Marks the window and its whole subtree as needing WN_PAINT. */
void invalidate_subtree(Window* window);

/* True when a visible window needs painting. */
bool windows_need_painting();

/* The part of the window that shows, in desktop coordinates (left, bottom
 * inclusive; right, top exclusive); empty when it is hidden or covered by
 * nothing of its ancestors. Answers false when empty. */
bool visible_rectangle(const Window* window, WindowRectangle* out);

/* Draws `count` cells in a row from x, y (window coordinates) as draw_glyph
 * would, each keeping its marks and flags. A wide character whose other half
 * falls outside the window's visible part shows a blank instead. Answers 0
 * for an unknown space. */
uint32_t draw_cells(PresentationSpace space, int32_t x, int32_t y, const SurfaceCell* cells,
                    uint32_t count);

/* Closes every presentation space. */
void reset_painting();

}  // namespace platform

#endif
