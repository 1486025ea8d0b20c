// Draws a pictured surface (host/screen_renderer.h) with Cairo and Pango, as
// a desktop draws text: every cell at its place in a grid of whole device
// pixels (window/cell_metrics.h), the text of a cell with the monospace font
// and Pango's fallback fonts (CJK, colour emoji), its combining marks on its
// base, a wide character over its two cells; the window system's drawing
// shapes (frame lines, scroll bars, arrows) as lines and boxes on the pixel
// grid rather than as glyphs. Nothing a cell draws leaves the cell.
//
// Owns a Pango context of its own, independent of any toolkit, so that the
// drawing is tested on an image surface without a display.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <cairo.h>
#include <pango/pangocairo.h>

#include "host/display.h"
#include "host/screen_renderer.h"
#include "window/cell_metrics.h"
#include "window/palette.h"

class CellPainter {
public:
    // `font` as "Monospace 11"; `scale` the device pixels per logical pixel.
    CellPainter(const std::string& font, int scale);
    ~CellPainter();
    CellPainter(const CellPainter&) = delete;
    CellPainter& operator=(const CellPainter&) = delete;

    // Takes another font or scale (zooming, a move to another screen).
    void set_font(const std::string& font, int scale);

    const CellMetrics& metrics() const { return metrics_; }
    int scale() const { return scale_; }

    // Draws `picture` with its top left cell at the origin of `cr`, whose
    // unit is one device pixel, in `palette`'s colours.
    void paint(cairo_t* cr, const ScreenPicture& picture, const Palette& palette);

    // Glyphs that no installed font had, in the last paint (0: every
    // character of the picture was drawn with a real glyph).
    int unknown_glyphs() const { return unknown_glyphs_; }

private:
    void paint_cell(cairo_t* cr, const PicturedCell& cell, int x, int y, const Palette& palette);
    void paint_text(cairo_t* cr, const std::string& text, int x, int y, int cells);
    void paint_shape(cairo_t* cr, CellShape shape, int x, int y, const Palette& palette);
    PangoLayout* layout_for(const std::string& text);
    void forget_layouts();

    PangoContext* context_ = nullptr;
    PangoFontDescription* font_ = nullptr;
    CellMetrics metrics_;
    int scale_ = 1;
    int unknown_glyphs_ = 0;
    // Laid out texts by their bytes: a frame draws the same few characters
    // many times, and shaping is the costly part.
    std::unordered_map<std::string, PangoLayout*> layouts_;
};

// The picture with `line` written over its last row, as the terminal draws
// its bottom line: one character per cell from the left, the rest blank; a
// message highlighted; a prompt with the caret after its text.
ScreenPicture with_bottom_line(const ScreenPicture& picture, const BottomLine& line);
