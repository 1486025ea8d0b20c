#include "host/screen_renderer.h"

#include <utility>

#include "text/utf8_encoder.h"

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

// What a terminal must never be sent as a character of its own.
bool is_unprintable(std::uint32_t code_point) {
    return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F) ||
           (code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF;
}

void set_plain(PicturedCell& pictured, CellShape shape, char text) {
    pictured.shape = shape;
    pictured.glyphs = std::u32string(1, static_cast<char32_t>(text));
    pictured.text = std::string(1, text);
}

void picture_code_points(const SurfaceCell& cell, PicturedCell& pictured) {
    if (cell.glyph >= 0x20 && cell.glyph < 0x7F && cell.marks[0] == 0) {
        set_plain(pictured, CellShape::TEXT, static_cast<char>(cell.glyph));  // plain ASCII
        return;
    }
    std::u32string glyphs(1, static_cast<char32_t>(cell.glyph));
    for (std::uint32_t i = 0; i < SURFACE_CELL_MARKS && cell.marks[i] != 0; ++i) {
        glyphs.push_back(static_cast<char32_t>(cell.marks[i]));
    }
    for (const char32_t c : glyphs) {
        if (is_unprintable(c)) {
            set_plain(pictured, CellShape::UNPRINTABLE, UNPRINTABLE_TEXT);
            return;
        }
    }
    pictured.shape = CellShape::TEXT;
    pictured.text = text::to_utf8(glyphs);
    pictured.glyphs = std::move(glyphs);
    pictured.wide = (cell.flags & CELL_WIDE) != 0;
}

}  // namespace

PicturedCell picture_cell(const SurfaceCell& cell) {
    PicturedCell pictured;
    pictured.foreground = cell.foreground;
    pictured.background = cell.background;
    pictured.reverse = (cell.flags & CELL_REVERSE) != 0;
    pictured.match = (cell.flags & CELL_MATCH) != 0;
    pictured.cursor = (cell.flags & CELL_CURSOR) != 0;

    if (cell.glyph == 0) {
        set_plain(pictured, CellShape::TEXT, ' ');
    } else if (cell.glyph == SURFACE_GLYPH_WIDE_RIGHT) {
        pictured.shape = CellShape::WIDE_RIGHT;
        pictured.glyphs.clear();
        pictured.text.clear();
    } else if (cell.glyph <= 0x10FFFF) {
        picture_code_points(cell, pictured);
    } else {
        set_plain(pictured, CellShape::UNPRINTABLE, UNPRINTABLE_TEXT);
        for (const GlyphShape& known : GLYPH_SHAPES) {
            if (known.glyph == cell.glyph) {
                set_plain(pictured, known.shape, known.text);
                break;
            }
        }
    }
    return pictured;
}

ScreenPicture picture_surface(const SurfaceCell* cells, std::uint32_t columns, std::uint32_t rows) {
    ScreenPicture picture;
    if (cells == nullptr) return picture;
    picture.columns = columns;
    picture.rows = rows;
    const std::size_t count = static_cast<std::size_t>(columns) * rows;
    picture.cells.reserve(count);
    for (std::size_t i = 0; i < count; ++i) picture.cells.push_back(picture_cell(cells[i]));
    // A wide character is whole only with its right half beside it.
    for (std::uint32_t row = 0; row < rows; ++row) {
        PicturedCell* line = picture.cells.data() + static_cast<std::size_t>(row) * columns;
        for (std::uint32_t column = 0; column < columns; ++column) {
            PicturedCell& cell = line[column];
            const bool paired_left = cell.wide && column + 1 < columns &&
                                     line[column + 1].shape == CellShape::WIDE_RIGHT;
            const bool paired_right =
                cell.shape == CellShape::WIDE_RIGHT && column > 0 && line[column - 1].wide;
            if ((cell.wide && !paired_left) ||
                (cell.shape == CellShape::WIDE_RIGHT && !paired_right)) {
                set_plain(cell, CellShape::TEXT, ' ');
                cell.wide = false;
            }
        }
    }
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
            line += picture.at(column, row).text;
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
