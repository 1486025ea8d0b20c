// The colours of the window front end: the window system's colour indices
// turned into the desktop theme's colours, so that a dark theme gives light
// text on a dark window. Black (-1) is the theme's text colour, white (-2)
// the background of text views, the window background (-20) the theme's
// window colour; indices 0 to 7 are the eight terminal colours; a
// highlighted cell (a selection, a title) takes the theme's selection colours,
// a match of a search other than the current one a highlighter's yellow.
#pragma once

#include <cstdint>

struct Colour {
    double red = 0;  // 0 to 1 each
    double green = 0;
    double blue = 0;

    bool operator==(const Colour&) const = default;
};

struct Palette {
    Colour text{0.0, 0.0, 0.0};           // COLOR_BLACK
    Colour view{1.0, 1.0, 1.0};           // COLOR_WHITE: the text's background
    Colour window{0.96, 0.96, 0.96};      // COLOR_WINDOW_BACKGROUND
    Colour selected_text{1.0, 1.0, 1.0};  // a highlighted cell's text
    Colour selected{0.21, 0.52, 0.89};    // and its background
    Colour line{0.55, 0.55, 0.55};        // the frame's lines and the scroll bars' thumbs
    Colour track{0.86, 0.86, 0.86};       // the scroll bars' tracks
    Colour match{1.0, 0.87, 0.35};        // behind every other match of a search

    // The colour of index `index`; an unknown index is the text colour.
    Colour colour(std::int32_t index) const;
};

// The light and the dark palette used when the theme names no colours.
Palette light_palette();
Palette dark_palette();
