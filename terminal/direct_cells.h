// Cells that the terminal library cannot send whole, written to the
// terminal directly.
//
// A wide-character curses cell holds one spacing character and a few marks,
// and measures it with the C library's wcwidth(): a flag (two regional
// indicators), an emoji with a skin tone or a family joined by ZWJ loses all
// but its first character, and a character the C library measures otherwise
// than the screen picture (text/, utf8proc) moves every cell after it. Such
// a cell is left blank for the library, and once the library has updated
// the terminal, its row is written again from that cell on, each cell at
// the column the picture gives it: after every character beyond ASCII the
// cursor is placed anew, so whatever the terminal makes of a cluster, the
// cells after it (the frame's border among them) stay where they are.
#pragma once

#include <cstdint>
#include <string>

#include "host/screen_renderer.h"

// Whether the terminal library can draw the cell as the picture has it: a
// text cell whose first character the C library gives the cell's width (1,
// or 2 for a wide cell), every further one no width, and no more of them
// than a library cell holds. Drawing shapes always can.
bool library_draws_whole(const PicturedCell& cell);

// The bytes that write cells directly, in the terminal's own sequences
// (terminfo: cup, sgr0, rev, bold, smul, setaf, setab, op), for a UTF-8 terminal. The
// terminal library must have set up the terminal (newterm) before.
class DirectCells {
public:
    // `colour`: cells take their colour indices as the library's pairs do.
    explicit DirectCells(bool colour) : colour_(colour) {}

    // Writes row `row` of the picture from cell `first` up to cell `end`
    // (not included): a wide cell whose right half would fall at or beyond
    // `end` as a blank, a cell that WIDE_RIGHT marks not at all.
    void write_row(const ScreenPicture& picture, std::uint32_t row, std::uint32_t first,
                   std::uint32_t end);

    // Leaves the terminal as the library expects it: attributes off, the
    // cursor at (`row`, `column`).
    void finish(int row, int column);

    const std::string& bytes() const { return bytes_; }

private:
    void move_to(std::uint32_t row, std::uint32_t column);
    void apply_attributes(const PicturedCell& cell);

    bool colour_;
    std::string bytes_;
    bool attributes_known_ = false;
    bool reverse_ = false;
    bool match_ = false;
    int foreground_ = 0;
    int background_ = 0;
};
