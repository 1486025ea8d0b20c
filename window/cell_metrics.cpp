#include "window/cell_metrics.h"

#include <algorithm>
#include <cmath>

PangoFontDescription* scaled_font(const std::string& description, int scale) {
    PangoFontDescription* font = pango_font_description_from_string(description.c_str());
    if (pango_font_description_get_family(font) == nullptr)
        pango_font_description_set_family(font, "Monospace");
    int size = pango_font_description_get_size(font);
    if (size <= 0) size = 11 * PANGO_SCALE;
    const int factor = std::max(scale, 1);
    if (pango_font_description_get_size_is_absolute(font))
        pango_font_description_set_absolute_size(font, static_cast<double>(size) * factor);
    else
        pango_font_description_set_size(font, size * factor);
    return font;
}

CellMetrics measure_cells(PangoContext* context, const PangoFontDescription* font) {
    PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr);
    // Pango units to whole pixels, rounded up: glyphs never reach into the
    // next cell or row, and the grid stays on pixel edges.
    const auto pixels = [](int units) {
        return static_cast<int>(std::ceil(static_cast<double>(units) / PANGO_SCALE));
    };
    CellMetrics cells;
    cells.width = std::max(1, pixels(pango_font_metrics_get_approximate_digit_width(metrics)));
    cells.ascent = std::max(1, pixels(pango_font_metrics_get_ascent(metrics)));
    cells.height = cells.ascent + std::max(1, pixels(pango_font_metrics_get_descent(metrics)));
    pango_font_metrics_unref(metrics);
    return cells;
}
