// The one drawing of the surface: how each cell looks as text, the picture's
// rows, and the grid display that tests compare.
#include "host/screen_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/grid_display.h"

namespace {

struct GlyphCase {
    std::uint32_t glyph;
    CellShape shape;
    std::string text;
};

SurfaceCell cell_of(std::uint32_t glyph, std::uint32_t flags = 0,
                    std::initializer_list<std::uint32_t> marks = {}) {
    SurfaceCell cell{glyph, 0, 0, flags, {}};
    std::size_t i = 0;
    for (const std::uint32_t mark : marks) cell.marks[i++] = mark;
    return cell;
}

const GlyphCase GLYPH_CASES[] = {
    {'A', CellShape::TEXT, "A"},
    {' ', CellShape::TEXT, " "},
    {'~', CellShape::TEXT, "~"},
    {0x00, CellShape::TEXT, " "},         // nothing drawn there
    {0x0D, CellShape::UNPRINTABLE, "?"},  // a lone CR shown as text
    {0x09, CellShape::UNPRINTABLE, "?"},
    {0x1F, CellShape::UNPRINTABLE, "?"},
    {0x7F, CellShape::UNPRINTABLE, "?"},
    {0x80, CellShape::UNPRINTABLE, "?"},  // C1 controls
    {0x9F, CellShape::UNPRINTABLE, "?"},
    {0xD800, CellShape::UNPRINTABLE, "?"},  // a surrogate is no character
    {0xA0, CellShape::TEXT, "\u00a0"},
    {0xE9, CellShape::TEXT, "\u00e9"},
    {0xFF, CellShape::TEXT, "\u00ff"},
    {0x2554, CellShape::TEXT, "\u2554"},
    {0x10FFFD, CellShape::TEXT, "\U0010fffd"},
    {SURFACE_GLYPH_WIDE_RIGHT, CellShape::WIDE_RIGHT, ""},
    {SURFACE_GLYPH_ARROW_UP, CellShape::ARROW_UP, "^"},
    {SURFACE_GLYPH_ARROW_DOWN, CellShape::ARROW_DOWN, "v"},
    {SURFACE_GLYPH_ARROW_LEFT, CellShape::ARROW_LEFT, "<"},
    {SURFACE_GLYPH_ARROW_RIGHT, CellShape::ARROW_RIGHT, ">"},
    {SURFACE_GLYPH_SCROLL_TRACK_VERTICAL, CellShape::TRACK_VERTICAL, ":"},
    {SURFACE_GLYPH_SCROLL_TRACK_HORIZONTAL, CellShape::TRACK_HORIZONTAL, ":"},
    {SURFACE_GLYPH_SCROLL_THUMB_VERTICAL, CellShape::THUMB_VERTICAL, "#"},
    {SURFACE_GLYPH_SCROLL_THUMB_HORIZONTAL, CellShape::THUMB_HORIZONTAL, "#"},
    {SURFACE_GLYPH_BOX_HORIZONTAL, CellShape::BOX_HORIZONTAL, "-"},
    {SURFACE_GLYPH_BOX_VERTICAL, CellShape::BOX_VERTICAL, "|"},
    {SURFACE_GLYPH_BOX_TOP_LEFT, CellShape::BOX_TOP_LEFT, "+"},
    {SURFACE_GLYPH_BOX_TOP_RIGHT, CellShape::BOX_TOP_RIGHT, "+"},
    {SURFACE_GLYPH_BOX_BOTTOM_LEFT, CellShape::BOX_BOTTOM_LEFT, "+"},
    {SURFACE_GLYPH_BOX_BOTTOM_RIGHT, CellShape::BOX_BOTTOM_RIGHT, "+"},
    {SURFACE_GLYPH_SCROLL_CORNER, CellShape::SCROLL_CORNER, " "},
    {0x1100FF, CellShape::UNPRINTABLE, "?"},  // a glyph code this host does not know
};

TEST(ScreenRenderer, EachGlyphAsPlainText) {
    for (const GlyphCase& c : GLYPH_CASES) {
        const PicturedCell cell = picture_cell({c.glyph, -1, -2, 0, {}});
        EXPECT_EQ(cell.shape, c.shape) << "glyph 0x" << std::hex << c.glyph;
        EXPECT_EQ(cell.text, c.text) << "glyph 0x" << std::hex << c.glyph;
    }
}

TEST(ScreenRenderer, KeepsColoursAndFlags) {
    const PicturedCell plain = picture_cell({'x', -1, -20, 0, {}});
    EXPECT_EQ(plain.foreground, -1);
    EXPECT_EQ(plain.background, -20);
    EXPECT_FALSE(plain.reverse);
    EXPECT_FALSE(plain.cursor);

    const PicturedCell marked = picture_cell({'x', -2, -1, CELL_REVERSE | CELL_CURSOR, {}});
    EXPECT_TRUE(marked.reverse);
    EXPECT_TRUE(marked.cursor);
    EXPECT_EQ(marked.text, "x");
}

// Row 0 is the top row; every row keeps its full width, trailing blanks too.
TEST(ScreenRenderer, PictureRowsTopDown) {
    const std::vector<SurfaceCell> cells = {
        cell_of(SURFACE_GLYPH_BOX_TOP_LEFT),
        cell_of(SURFACE_GLYPH_BOX_HORIZONTAL),
        cell_of(SURFACE_GLYPH_BOX_TOP_RIGHT),
        cell_of('a'),
        cell_of('b'),
        cell_of(0xE9),
        cell_of(' '),
        cell_of(SURFACE_GLYPH_ARROW_DOWN),
    };
    const ScreenPicture picture = picture_surface(cells.data(), 4, 2);
    EXPECT_EQ(picture_text(picture), "+-+a\nb\u00e9 v\n");
    EXPECT_EQ(picture_rows(picture), (std::vector<std::string>{"+-+a", "b\u00e9 v"}));
}

// Marks join their cell; a wide character and its right half make one pair,
// and either half alone shows as a blank.
TEST(ScreenRenderer, ClustersAndWideCharactersAsUtf8) {
    const std::vector<SurfaceCell> cells = {
        cell_of('e', 0, {0x301}),
        cell_of(0x65E5, CELL_WIDE),
        cell_of(SURFACE_GLYPH_WIDE_RIGHT),
        cell_of(0x65E5, CELL_WIDE),  // drawn over: its right half is gone
        cell_of('x'),
        cell_of(SURFACE_GLYPH_WIDE_RIGHT),  // a right half alone
        cell_of('a', 0, {0x1B}),            // a control among the marks
        cell_of(0x672C, CELL_WIDE),         // cut by the last column
    };
    const ScreenPicture picture = picture_surface(cells.data(), 8, 1);
    EXPECT_EQ(picture_text(picture), "e\u0301\u65e5 x ? \n");
    EXPECT_EQ(picture.at(0, 0).glyphs, U"e\u0301");
    EXPECT_TRUE(picture.at(1, 0).wide);
    EXPECT_EQ(picture.at(2, 0).shape, CellShape::WIDE_RIGHT);
    EXPECT_FALSE(picture.at(3, 0).wide);
    EXPECT_FALSE(picture.at(7, 0).wide);
}

TEST(GridDisplay, CutsWhatDoesNotFitAndBlanksTheRest) {
    const std::vector<SurfaceCell> cells = {
        cell_of('a'), cell_of('b'), cell_of('c', CELL_CURSOR),
        cell_of('d'), cell_of('e'), cell_of('f'),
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

TEST(GridDisplay, AWideCharacterCutByTheGridIsABlank) {
    const std::vector<SurfaceCell> cells = {
        cell_of('a'),
        cell_of(0x65E5, CELL_WIDE),
        cell_of(SURFACE_GLYPH_WIDE_RIGHT),
    };
    const ScreenPicture picture = picture_surface(cells.data(), 3, 1);
    GridDisplay narrow(2, 1);
    narrow.show(picture);
    EXPECT_EQ(narrow.text(), "a \n");
    GridDisplay whole(3, 1);
    whole.show(picture);
    EXPECT_EQ(whole.text(), "a\u65e5\n");
}

}  // namespace
