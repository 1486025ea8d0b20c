#include "host/screen_renderer.h"

#include <utility>

namespace {

struct GlyphShape {
    std::uint32_t glyph;
    CellShape shape;
    char text;
};

// The surface's drawing glyphs and how they look in plain text.
constexpr GlyphShape GLYPH_SHAPES[] = {
    {SURFACE_GLYPH_ARROW_UP, CellShape::ARROW_UP, '^'},
    {SURFACE_GLYPH_ARROW_DOWN, CellShape::ARROW_DOWN, 'v'},
    {SURFACE_GLYPH_ARROW_LEFT, CellShape::ARROW_LEFT, '<'},
    {SURFACE_GLYPH_ARROW_RIGHT, CellShape::ARROW_RIGHT, '>'},
    {SURFACE_GLYPH_SCROLL_TRACK_VERTICAL, CellShape::TRACK_VERTICAL, ':'},
    {SURFACE_GLYPH_SCROLL_TRACK_HORIZONTAL, CellShape::TRACK_HORIZONTAL, ':'},
    {SURFACE_GLYPH_SCROLL_THUMB_VERTICAL, CellShape::THUMB_VERTICAL, '#'},
    {SURFACE_GLYPH_SCROLL_THUMB_HORIZONTAL, CellShape::THUMB_HORIZONTAL, '#'},
    {SURFACE_GLYPH_BOX_HORIZONTAL, CellShape::BOX_HORIZONTAL, '-'},
    {SURFACE_GLYPH_BOX_VERTICAL, CellShape::BOX_VERTICAL, '|'},
    {SURFACE_GLYPH_BOX_TOP_LEFT, CellShape::BOX_TOP_LEFT, '+'},
    {SURFACE_GLYPH_BOX_TOP_RIGHT, CellShape::BOX_TOP_RIGHT, '+'},
    {SURFACE_GLYPH_BOX_BOTTOM_LEFT, CellShape::BOX_BOTTOM_LEFT, '+'},
    {SURFACE_GLYPH_BOX_BOTTOM_RIGHT, CellShape::BOX_BOTTOM_RIGHT, '+'},
    {SURFACE_GLYPH_SCROLL_CORNER, CellShape::SCROLL_CORNER, ' '},
};

constexpr char UNPRINTABLE_TEXT = '?';

}  // namespace

PicturedCell picture_cell(const SurfaceCell& cell) {
    PicturedCell pictured;
    pictured.foreground = cell.foreground;
    pictured.background = cell.background;
    pictured.reverse = (cell.flags & CELL_REVERSE) != 0;
    pictured.cursor = (cell.flags & CELL_CURSOR) != 0;

    if (cell.glyph == 0) {
        pictured.shape = CellShape::TEXT;
        pictured.text = ' ';
    } else if (cell.glyph >= 0x20 && cell.glyph <= 0x7E) {
        pictured.shape = CellShape::TEXT;
        pictured.text = static_cast<char>(cell.glyph);
    } else {
        pictured.shape = CellShape::UNPRINTABLE;
        pictured.text = UNPRINTABLE_TEXT;
        for (const GlyphShape& known : GLYPH_SHAPES) {
            if (known.glyph == cell.glyph) {
                pictured.shape = known.shape;
                pictured.text = known.text;
                break;
            }
        }
    }
    return pictured;
}

ScreenPicture picture_surface(const SurfaceCell* cells, std::uint32_t columns,
                              std::uint32_t rows) {
    ScreenPicture picture;
    if (cells == nullptr) return picture;
    picture.columns = columns;
    picture.rows = rows;
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    picture.cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) picture.cells.push_back(picture_cell(cells[i]));
    return picture;
}

ScreenPicture picture_current_surface() {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    const SurfaceCell* cells = query_surface(&columns, &rows);
    return picture_surface(cells, columns, rows);
}

std::vector<std::string> picture_rows(const ScreenPicture& picture) {
    std::vector<std::string> rows;
    rows.reserve(picture.rows);
    for (std::uint32_t row = 0; row < picture.rows; ++row) {
        std::string line;
        line.reserve(picture.columns);
        for (std::uint32_t column = 0; column < picture.columns; ++column)
            line.push_back(picture.at(column, row).text);
        rows.push_back(std::move(line));
    }
    return rows;
}

std::string picture_text(const ScreenPicture& picture) {
    std::string text;
    text.reserve(static_cast<std::size_t>(picture.columns + 1) * picture.rows);
    for (const std::string& row : picture_rows(picture)) {
        text += row;
        text += '\n';
    }
    return text;
}
