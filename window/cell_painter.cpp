#include "window/cell_painter.h"

#include <glib.h>

#include <algorithm>

namespace {

// A frame draws far fewer distinct characters than this; past it the
// laid-out texts are forgotten and laid out again as they come.
constexpr std::size_t LAYOUT_CACHE_LIMIT = 4096;

void set_colour(cairo_t* cr, const Colour& colour) {
    cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

void fill(cairo_t* cr, int x, int y, int width, int height, const Colour& colour) {
    set_colour(cr, colour);
    cairo_rectangle(cr, x, y, width, height);
    cairo_fill(cr);
}

}  // namespace

CellPainter::CellPainter(const std::string& font, int scale) {
    context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
    // Whole-pixel advances and grey antialiasing: the same pixels on every
    // screen, and text that stays sharp on the pixel grid of the cells.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    set_font(font, scale);
}

CellPainter::~CellPainter() {
    forget_layouts();
    if (font_ != nullptr) pango_font_description_free(font_);
    g_object_unref(context_);
}

void CellPainter::forget_layouts() {
    for (auto& [text, layout] : layouts_) g_object_unref(layout);
    layouts_.clear();
}

void CellPainter::set_font(const std::string& font, int scale) {
    forget_layouts();
    if (font_ != nullptr) pango_font_description_free(font_);
    scale_ = std::max(scale, 1);
    font_ = scaled_font(font, scale_);
    pango_context_set_font_description(context_, font_);
    metrics_ = measure_cells(context_, font_);
}

PangoLayout* CellPainter::layout_for(const std::string& text) {
    const auto found = layouts_.find(text);
    if (found != layouts_.end()) return found->second;
    if (layouts_.size() >= LAYOUT_CACHE_LIMIT) forget_layouts();
    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, font_);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    layouts_.emplace(text, layout);
    return layout;
}

void CellPainter::paint(cairo_t* cr, const ScreenPicture& picture, const Palette& palette) {
    unknown_glyphs_ = 0;
    cairo_save(cr);
    for (std::uint32_t row = 0; row < picture.rows; ++row)
        for (std::uint32_t column = 0; column < picture.columns; ++column)
            paint_cell(cr, picture.at(column, row), static_cast<int>(column) * metrics_.width,
                       static_cast<int>(row) * metrics_.height, palette);
    cairo_restore(cr);
}

void CellPainter::paint_cell(cairo_t* cr, const PicturedCell& cell, int x, int y,
                             const Palette& palette) {
    // The wide character to the left has drawn this cell with its own.
    if (cell.shape == CellShape::WIDE_RIGHT) return;
    const int cells = cell.wide ? 2 : 1;
    const Colour background = cell.reverse ? palette.selected
                              : cell.match ? palette.match
                                           : palette.colour(cell.background);
    const Colour foreground =
        cell.reverse ? palette.selected_text : palette.colour(cell.foreground);
    fill(cr, x, y, cells * metrics_.width, metrics_.height, background);
    set_colour(cr, foreground);
    if (cell.shape == CellShape::TEXT) {
        if (cell.text != " " && !cell.text.empty()) paint_text(cr, cell.text, x, y, cells);
    } else if (cell.shape == CellShape::UNPRINTABLE) {
        paint_text(cr, "?", x, y, cells);
    } else {
        paint_shape(cr, cell.shape, x, y, palette);
    }
    if (cell.cursor) {
        // The caret: a bar at the cell's left edge, as text views draw it.
        fill(cr, x, y, scale_, metrics_.height, foreground);
    }
}

void CellPainter::paint_text(cairo_t* cr, const std::string& text, int x, int y, int cells) {
    PangoLayout* layout = layout_for(text);
    unknown_glyphs_ += pango_layout_get_unknown_glyphs_count(layout);
    PangoRectangle logical{};
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    const double room = cells * metrics_.width;
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    cairo_save(cr);
    // Nothing leaves the cell: a fallback font's glyph that is too big for
    // it is clipped rather than drawn over its neighbours.
    cairo_rectangle(cr, x, y, room, metrics_.height);
    cairo_clip(cr);
    if (logical.width > room) {
        // A glyph wider than its cells (a colour emoji, a fallback font's
        // wide advance) shrinks to fit them, on the row's baseline.
        const double shrink = room / logical.width;
        cairo_translate(cr, x, y + metrics_.ascent);
        cairo_scale(cr, shrink, shrink);
        cairo_move_to(cr, -logical.x, -baseline);
    } else {
        // Centred in its cells, on a whole pixel, on the row's baseline.
        const int offset = static_cast<int>((room - logical.width) / 2);
        cairo_move_to(cr, x + offset - logical.x, y + metrics_.ascent - baseline);
    }
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

void CellPainter::paint_shape(cairo_t* cr, CellShape shape, int x, int y, const Palette& palette) {
    const int w = metrics_.width;
    const int h = metrics_.height;
    const int line = scale_;  // one logical pixel
    const int middle_x = x + (w - line) / 2;
    const int middle_y = y + (h - line) / 2;
    switch (shape) {
        case CellShape::BOX_HORIZONTAL: fill(cr, x, middle_y, w, line, palette.line); return;
        case CellShape::BOX_VERTICAL: fill(cr, middle_x, y, line, h, palette.line); return;
        case CellShape::BOX_TOP_LEFT:
            fill(cr, middle_x, middle_y, x + w - middle_x, line, palette.line);
            fill(cr, middle_x, middle_y, line, y + h - middle_y, palette.line);
            return;
        case CellShape::BOX_TOP_RIGHT:
            fill(cr, x, middle_y, middle_x - x + line, line, palette.line);
            fill(cr, middle_x, middle_y, line, y + h - middle_y, palette.line);
            return;
        case CellShape::BOX_BOTTOM_LEFT:
            fill(cr, middle_x, middle_y, x + w - middle_x, line, palette.line);
            fill(cr, middle_x, y, line, middle_y - y + line, palette.line);
            return;
        case CellShape::BOX_BOTTOM_RIGHT:
            fill(cr, x, middle_y, middle_x - x + line, line, palette.line);
            fill(cr, middle_x, y, line, middle_y - y + line, palette.line);
            return;
        case CellShape::TRACK_VERTICAL:
        case CellShape::TRACK_HORIZONTAL: fill(cr, x, y, w, h, palette.track); return;
        case CellShape::THUMB_VERTICAL:
            fill(cr, x + line, y, w - 2 * line, h, palette.line);
            return;
        case CellShape::THUMB_HORIZONTAL:
            fill(cr, x, y + line, w, h - 2 * line, palette.line);
            return;
        case CellShape::ARROW_UP:
        case CellShape::ARROW_DOWN:
        case CellShape::ARROW_LEFT:
        case CellShape::ARROW_RIGHT: {
            // A filled triangle in the middle of the cell, pointing its way.
            const double cx = x + w / 2.0;
            const double cy = y + h / 2.0;
            const double r = std::min(w, h) * 0.35;
            switch (shape) {
                case CellShape::ARROW_UP:
                    cairo_move_to(cr, cx - r, cy + r / 2);
                    cairo_line_to(cr, cx + r, cy + r / 2);
                    cairo_line_to(cr, cx, cy - r / 2);
                    break;
                case CellShape::ARROW_DOWN:
                    cairo_move_to(cr, cx - r, cy - r / 2);
                    cairo_line_to(cr, cx + r, cy - r / 2);
                    cairo_line_to(cr, cx, cy + r / 2);
                    break;
                case CellShape::ARROW_LEFT:
                    cairo_move_to(cr, cx + r / 2, cy - r);
                    cairo_line_to(cr, cx + r / 2, cy + r);
                    cairo_line_to(cr, cx - r / 2, cy);
                    break;
                default:
                    cairo_move_to(cr, cx - r / 2, cy - r);
                    cairo_line_to(cr, cx - r / 2, cy + r);
                    cairo_line_to(cr, cx + r / 2, cy);
                    break;
            }
            cairo_close_path(cr);
            cairo_fill(cr);
            return;
        }
        case CellShape::SCROLL_CORNER:
        case CellShape::TEXT:
        case CellShape::UNPRINTABLE:
        case CellShape::WIDE_RIGHT: return;
    }
}

ScreenPicture with_bottom_line(const ScreenPicture& picture, const BottomLine& line) {
    ScreenPicture shown = picture;
    if (shown.rows == 0) return shown;
    const std::uint32_t row = shown.rows - 1;
    gchar* valid = g_utf8_make_valid(line.text.data(), static_cast<gssize>(line.text.size()));
    const auto length = static_cast<std::uint32_t>(g_utf8_strlen(valid, -1));
    const gchar* next = valid;
    for (std::uint32_t column = 0; column < shown.columns; ++column) {
        PicturedCell cell;
        cell.foreground = COLOR_BLACK;
        cell.background = COLOR_WINDOW_BACKGROUND;
        if (*next != '\0') {
            const gchar* after = g_utf8_next_char(next);
            cell.text.assign(next, after);
            cell.glyphs.assign(1, static_cast<char32_t>(g_utf8_get_char(next)));
            cell.reverse = line.message;
            next = after;
        }
        // The caret stands after a prompt's text.
        cell.cursor = line.prompt && column == length;
        shown.cells[static_cast<std::size_t>(row) * shown.columns + column] = cell;
    }
    g_free(valid);
    return shown;
}
