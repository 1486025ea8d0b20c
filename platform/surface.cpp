#include "platform/surface.h"

#include "platform/system_classes.h"
#include "platform/window.h"

namespace platform {

namespace {

SurfaceCell g_cells[SURFACE_MAX_COLUMNS * SURFACE_MAX_ROWS];
uint32_t g_columns = SURFACE_DEFAULT_COLUMNS;
uint32_t g_rows = SURFACE_DEFAULT_ROWS;

constexpr SurfaceCell BLANK_CELL = {' ', COLOR_BLACK, COLOR_WINDOW_BACKGROUND, 0, {}};

}  // namespace

uint32_t surface_columns() { return g_columns; }
uint32_t surface_rows() { return g_rows; }

SurfaceCell* surface_cell_at(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= g_columns ||
        static_cast<uint32_t>(y) >= g_rows) {
        return nullptr;
    }
    const uint32_t row = g_rows - 1 - static_cast<uint32_t>(y);
    return &g_cells[row * g_columns + static_cast<uint32_t>(x)];
}

void resize_surface(uint32_t columns, uint32_t rows) {
    g_columns = columns;
    g_rows = rows;
    for (uint32_t i = 0; i < columns * rows; ++i) {
        g_cells[i] = BLANK_CELL;
    }
}

}  // namespace platform

extern "C" {

PLATFORM_API uint32_t errtxt_set_surface_size(uint32_t columns, uint32_t rows) {
    if (columns == 0 || rows == 0 || columns > platform::SURFACE_MAX_COLUMNS ||
        rows > platform::SURFACE_MAX_ROWS) {
        return 0;
    }
    platform::ensure_window_system_started();
    platform::resize_surface(columns, rows);
    // The desktop takes the surface's size the way any window is sized, so
    // it hears WN_SIZE; then everything is drawn again.
    platform::resize_window(platform::desktop_window(), static_cast<int32_t>(columns),
                            static_cast<int32_t>(rows));
    invalidate_window(WINDOW_DESKTOP);
    return 1;
}

PLATFORM_API const SurfaceCell* errtxt_query_surface(uint32_t* columns, uint32_t* rows) {
    platform::ensure_window_system_started();
    if (columns != nullptr) {
        *columns = platform::g_columns;
    }
    if (rows != nullptr) {
        *rows = platform::g_rows;
    }
    return platform::g_cells;
}

}  // extern "C"
