// The one drawing of the surface: how each cell looks as text, the picture's
// rows, and the grid display that tests compare.
#include "host/screen_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/grid_display.h"

namespace {

struct GlyphCase {
    std::uint32_t glyph;
    CellShape shape;
    char text;
};

const GlyphCase GLYPH_CASES[] = {
    {'A', CellShape::TEXT, 'A'},
    {' ', CellShape::TEXT, ' '},
    {'~', CellShape::TEXT, '~'},
    {0x00, CellShape::TEXT, ' '},  // nothing drawn there
    {0x0D, CellShape::UNPRINTABLE, '?'},  // a lone CR shown as text
    {0x09, CellShape::UNPRINTABLE, '?'},
    {0x1F, CellShape::UNPRINTABLE, '?'},
    {0x7F, CellShape::UNPRINTABLE, '?'},
    {0x80, CellShape::UNPRINTABLE, '?'},
    {0xFF, CellShape::UNPRINTABLE, '?'},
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
    {0x1FF, CellShape::UNPRINTABLE, '?'},  // a glyph code this host does not know
};

TEST(ScreenRenderer, EachGlyphAsPlainText) {
    for (const GlyphCase& c : GLYPH_CASES) {
        const PicturedCell cell = picture_cell({c.glyph, -1, -2, 0});
        EXPECT_EQ(cell.shape, c.shape) << "glyph 0x" << std::hex << c.glyph;
        EXPECT_EQ(cell.text, c.text) << "glyph 0x" << std::hex << c.glyph;
    }
}

TEST(ScreenRenderer, KeepsColoursAndFlags) {
    const PicturedCell plain = picture_cell({'x', -1, -20, 0});
    EXPECT_EQ(plain.foreground, -1);
    EXPECT_EQ(plain.background, -20);
    EXPECT_FALSE(plain.reverse);
    EXPECT_FALSE(plain.cursor);

    const PicturedCell marked = picture_cell({'x', -2, -1, CELL_REVERSE | CELL_CURSOR});
    EXPECT_TRUE(marked.reverse);
    EXPECT_TRUE(marked.cursor);
    EXPECT_EQ(marked.text, 'x');
}

// Row 0 is the top row; every row keeps its full width, trailing blanks too.
TEST(ScreenRenderer, PictureRowsTopDown) {
    const std::vector<SurfaceCell> cells = {
        {SURFACE_GLYPH_BOX_TOP_LEFT, 0, 0, 0}, {SURFACE_GLYPH_BOX_HORIZONTAL, 0, 0, 0},
        {SURFACE_GLYPH_BOX_TOP_RIGHT, 0, 0, 0}, {'a', 0, 0, 0},
        {'b', 0, 0, 0}, {0xE9, 0, 0, 0},
        {' ', 0, 0, 0}, {SURFACE_GLYPH_ARROW_DOWN, 0, 0, 0},
    };
    const ScreenPicture picture = picture_surface(cells.data(), 4, 2);
    EXPECT_EQ(picture_text(picture), "+-+a\nb? v\n");
    EXPECT_EQ(picture_rows(picture), (std::vector<std::string>{"+-+a", "b? v"}));
}

TEST(GridDisplay, CutsWhatDoesNotFitAndBlanksTheRest) {
    const std::vector<SurfaceCell> cells = {
        {'a', 0, 0, 0}, {'b', 0, 0, 0}, {'c', 0, 0, CELL_CURSOR},
        {'d', 0, 0, 0}, {'e', 0, 0, 0}, {'f', 0, 0, 0},
    };
    const ScreenPicture picture = picture_surface(cells.data(), 3, 2);

    GridDisplay narrow(2, 3);
    narrow.show(picture);
    EXPECT_EQ(narrow.text(), "ab\nde\n  \n");
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    EXPECT_FALSE(narrow.cursor(column, row)) << "the caret's cell was cut off";

    GridDisplay wide(4, 2);
    wide.show(picture);
    EXPECT_EQ(wide.text(), "abc \ndef \n");
    ASSERT_TRUE(wide.cursor(column, row));
    EXPECT_EQ(column, 2u);
    EXPECT_EQ(row, 0u);
    EXPECT_EQ(wide.history().size(), 1u);
}

}  // namespace
