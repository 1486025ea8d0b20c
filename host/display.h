// Where the help viewer host shows the surface: a small interface between
// the viewer session and a screen. The terminal front end implements it with
// ncurses (terminal/curses_display.h); tests implement it with a grid of text
// cells (host/grid_display.h) and compare its rows.
#pragma once

#include <cstdint>
#include <string>

#include "host/screen_renderer.h"

struct DisplaySize {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
};

// The display's last row, drawn over the help window's bottom border as less
// has its prompt line: the viewer's position, a prompt being typed, or a
// message.
struct BottomLine {
    std::string text;      // printable bytes only
    bool message = false;  // drawn highlighted
    bool prompt = false;   // the cursor stands after the text

    bool operator==(const BottomLine&) const = default;
};

class Display {
public:
    virtual ~Display() = default;

    // The cells the display has room for now.
    virtual DisplaySize size() const = 0;

    // Shows the picture: cell (0, 0) at the top left; cells beyond the
    // display's size are cut off, room beyond the picture is left blank.
    virtual void show(const ScreenPicture& picture) = 0;

    // Draws everything again from the last picture shown (after the screen
    // was disturbed from outside).
    virtual void redraw() = 0;

    // The bottom line that the next show() draws.
    virtual void set_bottom_line(const BottomLine& line) = 0;

    // Rings the bell.
    virtual void bell() = 0;

    // Puts `text` (UTF-8, session/copied_text.h) on the clipboard of the
    // desktop the display is on. Answers "" when it did, else the sentence
    // for the bottom line that says why it cannot.
    virtual std::string copy_to_clipboard(const std::string& text) {
        (void)text;
        return "This display has no clipboard";
    }
};
