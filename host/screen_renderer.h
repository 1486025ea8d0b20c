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
    TEXT,              // `glyphs` is the character to show, `text` its UTF-8
    UNPRINTABLE,       // a control character, a surrogate or an unknown code: '?'
    WIDE_RIGHT,        // the right half of the wide character to its left: no text
    ARROW_UP,          // '^'
    ARROW_DOWN,        // 'v'
    ARROW_LEFT,        // '<'
    ARROW_RIGHT,       // '>'
    TRACK_VERTICAL,    // ':'
    TRACK_HORIZONTAL,  // ':'
    THUMB_VERTICAL,    // '#'
    THUMB_HORIZONTAL,  // '#'
    BOX_HORIZONTAL,    // '-'
    BOX_VERTICAL,      // '|'
    BOX_TOP_LEFT,      // '+'
    BOX_TOP_RIGHT,     // '+'
    BOX_BOTTOM_LEFT,   // '+'
    BOX_BOTTOM_RIGHT,  // '+'
    SCROLL_CORNER,     // ' ': the cell where both scroll bars meet
};

struct PicturedCell {
    CellShape shape = CellShape::TEXT;
    std::u32string glyphs = U" ";  // Text: the code points, base first, then its marks
    std::string text = " ";        // the cell as plain UTF-8 text; empty for WideRight
    bool wide = false;             // a wide character: it covers the next cell too
    std::int32_t foreground = 0;   // colour index as painted
    std::int32_t background = 0;
    bool reverse = false;  // CELL_REVERSE: drawn highlighted
    bool match = false;    // CELL_MATCH: a match of the last search
    bool cursor = false;   // CELL_CURSOR: the focus window's caret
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

// Pictures one cell. A code point stands for itself with the marks the cell
// holds; glyph 0 is a cell nothing has drawn on and shows as a blank; a
// control character (C0, DEL, C1), a surrogate, or a mark that is one, shows
// as '?'. SURFACE_GLYPH_ codes become the shapes above; an unknown code shows
// as '?'.
PicturedCell picture_cell(const SurfaceCell& cell);

// Pictures `columns` * `rows` cells, row 0 at the top. A wide character and
// the SURFACE_GLYPH_WIDE_RIGHT cell after it make a pair; either half without
// the other (drawn over, or cut by the last column) shows as a blank, so a
// display never gets half a glyph.
ScreenPicture picture_surface(const SurfaceCell* cells, std::uint32_t columns, std::uint32_t rows);

// Pictures the window system's surface as it is now.
ScreenPicture picture_current_surface();

// The picture as plain UTF-8 text: one line per row, every cell's `text`,
// each row ending with '\n' (trailing blanks kept, so every row is `columns`
// cells wide; a wide character counts for its two cells).
std::string picture_text(const ScreenPicture& picture);

// The picture as rows of text without line ends.
std::vector<std::string> picture_rows(const ScreenPicture& picture);
