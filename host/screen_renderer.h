// The one drawing of the character surface: the window system paints onto
// the surface's cells, and this turns them into what a display shows. Both
// outputs come from the same pictured cells: plain text rows (errtxt show
// --screen, golden pictures in tests) and the terminal (errtxt view), which
// adds line-drawing characters and colour on top of the same cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_host.h"

// What one surface cell looks like once pictured.
enum class CellShape : std::uint8_t {
    TEXT,              // `text` is the byte to show (0x20..0x7E)
    UNPRINTABLE,       // a byte outside 0x20..0x7E: `text` is '?'
    ARROW_UP,           // '^'
    ARROW_DOWN,         // 'v'
    ARROW_LEFT,         // '<'
    ARROW_RIGHT,        // '>'
    TRACK_VERTICAL,     // ':'
    TRACK_HORIZONTAL,   // ':'
    THUMB_VERTICAL,     // '#'
    THUMB_HORIZONTAL,   // '#'
    BOX_HORIZONTAL,     // '-'
    BOX_VERTICAL,       // '|'
    BOX_TOP_LEFT,        // '+'
    BOX_TOP_RIGHT,       // '+'
    BOX_BOTTOM_LEFT,     // '+'
    BOX_BOTTOM_RIGHT,    // '+'
    SCROLL_CORNER,      // ' ': the cell where both scroll bars meet
};

struct PicturedCell {
    CellShape shape = CellShape::TEXT;
    char text = ' ';               // the cell as plain text, always 0x20..0x7E
    std::int32_t foreground = 0;   // colour index as painted
    std::int32_t background = 0;
    bool reverse = false;          // CELL_REVERSE: drawn highlighted
    bool cursor = false;           // CELL_CURSOR: the focus window's caret
};

// A whole surface, pictured: `rows` rows of `columns` cells, row 0 at the top.
struct ScreenPicture {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::vector<PicturedCell> cells;  // columns * rows, row by row

    const PicturedCell& at(std::uint32_t column, std::uint32_t row) const {
        return cells[static_cast<std::size_t>(row) * columns + column];
    }
};

// Pictures one cell. Glyph bytes 0x20..0x7E stand for themselves; byte 0 is
// a cell nothing has drawn on and shows as a blank; every other byte (control
// bytes, DEL, 0x80..0xFF) shows as '?'. SURFACE_GLYPH_ codes become the
// shapes above; an unknown glyph code shows as '?'.
PicturedCell picture_cell(const SurfaceCell& cell);

// Pictures `columns` * `rows` cells, row 0 at the top.
ScreenPicture picture_surface(const SurfaceCell* cells, std::uint32_t columns,
                              std::uint32_t rows);

// Pictures the window system's surface as it is now.
ScreenPicture picture_current_surface();

// The picture as plain text: one line per row, every cell's `text`, each row
// ending with '\n' (trailing blanks kept, so every row is `columns` wide).
std::string picture_text(const ScreenPicture& picture);

// The picture as rows of text without line ends.
std::vector<std::string> picture_rows(const ScreenPicture& picture);
