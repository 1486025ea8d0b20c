// The terminal display of errtxt view: draws pictured surface cells with the
// wide-character ncurses, colour pairs for the colour indices when colour is
// on, the caret as the terminal's cursor. Characters go out in the
// terminal's locale (the caller has called setlocale(LC_ALL, "") before
// starting ncurses, and ends it): on a UTF-8 terminal the surface's drawing
// glyphs are Unicode line characters, on another terminal the alternate
// character set's, and a character the terminal's encoding cannot show is
// drawn as '?' (two for a wide one).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/display.h"
#include "text/text_codec.h"

class CursesDisplay : public Display {
public:
    // `terminal`: the stream the terminal library draws on (newterm), where
    // the cells it cannot send whole (terminal/direct_cells.h) and the bell
    // go too. `colour`: draw in colour (the caller has checked has_colors()
    // and NO_COLOR and called start_color()).
    CursesDisplay(std::FILE* terminal, bool colour);

    // True when the terminal's locale encodes characters as UTF-8.
    bool unicode() const { return unicode_; }

    DisplaySize size() const override;
    void show(const ScreenPicture& picture) override;
    void redraw() override;
    void bell() override;
    void set_bottom_line(const BottomLine& line) override { bottom_ = line; }
    // Through the terminal's own sequence (terminal/clipboard_copy.h).
    std::string copy_to_clipboard(const std::string& text) override;

private:
    short colour_pair(int foreground, int background);

    void draw_cell(int row, int column, const PicturedCell& cell);
    // The bottom line as a row of cells; `text_end` the cell after its text.
    std::vector<PicturedCell> bottom_cells(std::uint32_t columns, std::uint32_t& text_end) const;
    // After the library's update: the rows from their first cell in
    // `direct_from` on (the bottom line's from `bottom`).
    void write_directly(const ScreenPicture& picture, const ScreenPicture& bottom,
                        const std::vector<std::uint32_t>& direct_from);
    void write_to_terminal(const std::string& bytes);

    std::FILE* terminal_;
    bool colour_;
    bool unicode_;
    text::TextCodec utf8_;
    std::vector<std::uint32_t> direct_rows_;  // the rows written directly last time
    ScreenPicture last_;
    BottomLine bottom_;
    std::map<std::pair<short, short>, short> pairs_;
};
