// The terminal display of errtxt view: draws pictured surface cells with
// ncurses, line-drawing characters for the surface's drawing glyphs, colour
// pairs for the colour indices when colour is on, the caret as the
// terminal's cursor. The caller has started ncurses (initscr) and ends it.
#pragma once

#include <map>
#include <utility>

#include "host/display.h"

class CursesDisplay : public Display {
public:
    // `colour`: draw in colour (the caller has checked has_colors() and
    // NO_COLOR and called start_color()).
    explicit CursesDisplay(bool colour);

    DisplaySize size() const override;
    void show(const ScreenPicture& picture) override;
    void redraw() override;
    void bell() override;

private:
    short colour_pair(int foreground, int background);

    bool colour_;
    ScreenPicture last_;
    std::map<std::pair<short, short>, short> pairs_;
};
