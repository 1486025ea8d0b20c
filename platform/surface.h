/* The character surface that the desktop shows: a grid of cells, row 0 at
 * the top, one cell per window unit. Internal. */
#ifndef ERRTXT_PLATFORM_SURFACE_H
#define ERRTXT_PLATFORM_SURFACE_H

#include <cstdint>

#include "platform/window_host.h"

namespace platform {

/* The largest surface; set_surface_size refuses more. The cells live in a
 * fixed array of this size. */
constexpr uint32_t SURFACE_MAX_COLUMNS = 512;
constexpr uint32_t SURFACE_MAX_ROWS = 256;
constexpr uint32_t SURFACE_DEFAULT_COLUMNS = 80;
constexpr uint32_t SURFACE_DEFAULT_ROWS = 24;

uint32_t surface_columns();
uint32_t surface_rows();

/* The cell at desktop coordinates x, y (origin lower left), or null outside. */
SurfaceCell* surface_cell_at(int32_t x, int32_t y);

/* Sets the size and clears every cell to the window background. */
void resize_surface(uint32_t columns, uint32_t rows);

}  // namespace platform

#endif
