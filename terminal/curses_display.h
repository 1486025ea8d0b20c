// The terminal display of errtxt view: draws pictured surface cells with the
// wide-character ncurses, colour pairs for the colour indices when colour is
// on, the caret as the terminal's cursor. Characters go out in the
// terminal's locale (the caller has called setlocale(LC_ALL, "") before
// starting ncurses, and ends it): on a UTF-8 terminal the surface's drawing
// glyphs are Unicode line characters, on another terminal the alternate
// character set's, and a character the terminal's encoding cannot show is
// drawn as '?' (two for a wide one).
#pragma once

#include <map>
#include <utility>

#include "host/display.h"

class CursesDisplay : public Display {
public:
    // `colour`: draw in colour (the caller has checked has_colors() and
    // NO_COLOR and called start_color()).
    explicit CursesDisplay(bool colour);

    // True when the terminal's locale encodes characters as UTF-8.
    bool unicode() const { return unicode_; }

    DisplaySize size() const override;
    void show(const ScreenPicture& picture) override;
    void redraw() override;
    void bell() override;
    void set_bottom_line(const BottomLine& line) override { bottom_ = line; }

private:
    short colour_pair(int foreground, int background);

    void draw_cell(int row, int column, const PicturedCell& cell);

    bool colour_;
    bool unicode_;
    ScreenPicture last_;
    BottomLine bottom_;
    std::map<std::pair<short, short>, short> pairs_;
};
