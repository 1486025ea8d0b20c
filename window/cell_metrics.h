// The size of one character cell of the window front end, in whole device
// pixels: the width of a digit of the monospace font and the height of its
// ascent and descent, each rounded up to a pixel, so that every cell starts
// on a pixel edge and every row has one baseline, `ascent` pixels below the
// row's top. Measured with Pango for a font drawn at `scale` device pixels
// per logical pixel (2 on a HiDPI screen).
#pragma once

#include <string>

#include <pango/pango.h>

struct CellMetrics {
    int width = 0;   // device pixels of one cell; a wide character takes two
    int height = 0;  // device pixels of one row: ascent + descent
    int ascent = 0;  // from a row's top to its baseline
};

// The font `description` (as "Monospace 11") sized for `scale`: its size
// multiplied, so that drawing at one unit per device pixel shows it at its
// size in logical pixels. The caller frees the answer.
PangoFontDescription* scaled_font(const std::string& description, int scale);

// Measures `font` (already scaled) in `context`. Never less than one pixel
// each way.
CellMetrics measure_cells(PangoContext* context, const PangoFontDescription* font);
