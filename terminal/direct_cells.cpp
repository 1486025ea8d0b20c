#include "terminal/direct_cells.h"

#include <cwchar>

#include "terminal/cell_glyphs.h"
#include "text/utf8_encoder.h"

#include "terminal/terminfo_bytes.h"

// After the platform's headers: both name colours COLOR_BLACK and
// COLOR_WHITE, and from here on the terminal library's are meant.
#include <curses.h>

bool library_draws_whole(const PicturedCell& cell) {
    if (cell.shape != CellShape::TEXT) return true;
    if (cell.glyphs.empty() || cell.glyphs.size() > CCHARW_MAX) return false;
    if (wcwidth(static_cast<wchar_t>(cell.glyphs[0])) != (cell.wide ? 2 : 1)) return false;
    for (std::size_t i = 1; i < cell.glyphs.size(); ++i)
        if (wcwidth(static_cast<wchar_t>(cell.glyphs[i])) != 0) return false;
    return true;
}

void DirectCells::move_to(std::uint32_t row, std::uint32_t column) {
    append_cursor_move(bytes_, static_cast<int>(row), static_cast<int>(column));
}

void DirectCells::apply_attributes(const PicturedCell& cell) {
    const int foreground = colour_ ? terminal_colour(cell.foreground) : -1;
    const int background = colour_ ? terminal_colour(cell.background) : -1;
    if (attributes_known_ && reverse_ == cell.reverse && match_ == cell.match &&
        foreground_ == foreground && background_ == background)
        return;
    attributes_known_ = true;
    reverse_ = cell.reverse;
    match_ = cell.match;
    foreground_ = foreground;
    background_ = background;
    append_capability(bytes_, "sgr0");
    if (colour_) append_capability(bytes_, "op");
    if (cell.reverse) {
        append_capability(bytes_, "rev");  // the current match stands out alone
    } else if (cell.match) {
        append_capability(bytes_, "bold");
        append_capability(bytes_, "smul");
    }
    if (foreground >= 0) append_with_parameter(bytes_, "setaf", foreground);
    if (background >= 0) append_with_parameter(bytes_, "setab", background);
}

void DirectCells::write_row(const ScreenPicture& picture, std::uint32_t row, std::uint32_t first,
                            std::uint32_t end) {
    bool placed = false;  // whether the cursor is known to stand at `column`
    for (std::uint32_t column = first; column < end && column < picture.columns; ++column) {
        const PicturedCell& cell = picture.at(column, row);
        if (cell.shape == CellShape::WIDE_RIGHT) {
            placed = false;
            continue;
        }
        if (!placed) move_to(row, column);
        apply_attributes(cell);
        std::string characters;
        if (const wchar_t line = shape_unicode(cell)) {
            text::append_utf8(static_cast<char32_t>(line), characters);
        } else if (cell.wide && column + 1 >= end) {
            characters = " ";  // its right half would fall off the row
        } else if (cell.shape == CellShape::TEXT) {
            characters = text::to_utf8(cell.glyphs);
        } else {
            characters = "?";
        }
        bytes_ += characters;
        // Only ASCII moves every terminal's cursor by exactly one cell.
        placed = characters.size() == 1 && static_cast<unsigned char>(characters[0]) < 0x80;
    }
}

void DirectCells::finish(int row, int column) {
    append_capability(bytes_, "sgr0");
    if (colour_) append_capability(bytes_, "op");
    attributes_known_ = false;
    if (row >= 0 && column >= 0) append_cursor_move(bytes_, row, column);
}
