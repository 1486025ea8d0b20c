// The window front end's drawing, off screen: a screen picture painted into
// a Cairo image surface and looked at cell by cell.
#include "window/cell_painter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/screen_renderer.h"
#include "platform/window_host.h"

// A sanitizer build's leak checker: the font libraries' caches live until
// the process ends. Whole stacks, to know them by (the libraries keep no
// frame pointers); the tests are small enough for the slower unwinding.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
           "leak:libpango-1.0.so\nleak:libpangoft2-1.0.so\nleak:libpangocairo-1.0.so\n"
           "leak:libharfbuzz.so\nleak:libfreetype.so\nleak:libcairo.so\n";
}

namespace {

// Pinned, so that every machine draws the same pixels (fonts-dejavu-core);
// CJK and emoji come from Pango's fallback (fonts-noto-cjk,
// fonts-noto-color-emoji).
constexpr char TEST_FONT[] = "DejaVu Sans Mono 12";

// Colours exact in eight bits, so that a blank pixel is known exactly.
Palette test_palette() {
    Palette palette;
    palette.text = {0, 0, 0};
    palette.view = {1, 1, 1};
    palette.window = {1, 1, 1};
    palette.line = {0, 0, 0};
    palette.track = {1, 1, 1};
    palette.selected = {0, 0, 1};
    palette.selected_text = {1, 1, 1};
    return palette;
}

SurfaceCell cell_of(std::uint32_t glyph, std::uint32_t flags = 0,
                    std::initializer_list<std::uint32_t> marks = {}) {
    SurfaceCell cell{glyph, COLOR_BLACK, COLOR_WHITE, flags, {}};
    std::size_t i = 0;
    for (const std::uint32_t mark : marks) cell.marks[i++] = mark;
    return cell;
}

// A blank grid of `columns` by `rows` surface cells.
std::vector<SurfaceCell> blank_cells(std::uint32_t columns, std::uint32_t rows) {
    return std::vector<SurfaceCell>(static_cast<std::size_t>(columns) * rows, cell_of(' '));
}

// A painted picture and its pixels.
class Painted {
public:
    Painted(CellPainter& painter, const ScreenPicture& picture, const Palette& palette)
        : metrics_(painter.metrics()) {
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                              static_cast<int>(picture.columns) * metrics_.width,
                                              static_cast<int>(picture.rows) * metrics_.height);
        cairo_t* cr = cairo_create(surface_);
        painter.paint(cr, picture, palette);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }
    ~Painted() { cairo_surface_destroy(surface_); }
    Painted(const Painted&) = delete;
    Painted& operator=(const Painted&) = delete;

    std::uint32_t pixel(int x, int y) const {
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFFu;
    }

    // Pixels of the cell at column, row that differ from `blank`.
    int ink(int column, int row, std::uint32_t blank = 0xFFFFFF) const {
        int count = 0;
        for (int y = row * metrics_.height; y < (row + 1) * metrics_.height; ++y)
            for (int x = column * metrics_.width; x < (column + 1) * metrics_.width; ++x)
                count += pixel(x, y) != blank ? 1 : 0;
        return count;
    }

    // Pixels of the cell whose red, green and blue differ widely: colour,
    // not the grey of antialiased black text.
    int coloured(int column, int row) const {
        int count = 0;
        for (int y = row * metrics_.height; y < (row + 1) * metrics_.height; ++y)
            for (int x = column * metrics_.width; x < (column + 1) * metrics_.width; ++x) {
                const std::uint32_t p = pixel(x, y);
                const int r = static_cast<int>((p >> 16) & 0xFF);
                const int g = static_cast<int>((p >> 8) & 0xFF);
                const int b = static_cast<int>(p & 0xFF);
                count += std::max({r, g, b}) - std::min({r, g, b}) > 60 ? 1 : 0;
            }
        return count;
    }

    // The lowest pixel row with ink between x0 and x1 (-1 when none).
    int lowest_ink(int x0, int x1) const {
        for (int y = cairo_image_surface_get_height(surface_) - 1; y >= 0; --y)
            for (int x = x0; x < x1; ++x)
                if (pixel(x, y) != 0xFFFFFF) return y;
        return -1;
    }

private:
    CellMetrics metrics_;
    cairo_surface_t* surface_;
};

struct InkCase {
    const char* name;
    SurfaceCell cell;
    bool wide;
};

const InkCase INK_CASES[] = {
    {"latin A", cell_of('A'), false},
    {"descender g", cell_of('g'), false},
    {"capital with accent", cell_of(0xC9), false},
    {"combining acute on e", cell_of('e', 0, {0x301}), false},
    {"stacked marks", cell_of('a', 0, {0x323, 0x302}), false},
    {"underscore", cell_of('_'), false},
    {"greek", cell_of(0x3A9), false},
    {"cyrillic", cell_of(0x416), false},
    {"box drawing character", cell_of(0x2550), false},
    {"CJK ideograph", cell_of(0x6F22, CELL_WIDE), true},
    {"hiragana", cell_of(0x3042, CELL_WIDE), true},
    {"hangul", cell_of(0xD55C, CELL_WIDE), true},
    {"fullwidth A", cell_of(0xFF21, CELL_WIDE), true},
    {"colour emoji", cell_of(0x1F600, CELL_WIDE), true},
};

// One character at column 1, row 1 of a blank picture: ink in its cells
// (two for a wide one), in none of its neighbours.
TEST(CellPainter, InkStaysInsideItsCells) {
    for (const int scale : {1, 2}) {
        CellPainter painter(TEST_FONT, scale);
        for (const InkCase& c : INK_CASES) {
            SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
            std::vector<SurfaceCell> cells = blank_cells(5, 3);
            cells[5 + 1] = c.cell;
            if (c.wide) cells[5 + 2] = cell_of(SURFACE_GLYPH_WIDE_RIGHT);
            Painted painted(painter, picture_surface(cells.data(), 5, 3), test_palette());
            const int own = painted.ink(1, 1) + (c.wide ? painted.ink(2, 1) : 0);
            EXPECT_GT(own, 0);
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 5; ++column) {
                    if (row == 1 && (column == 1 || (c.wide && column == 2))) continue;
                    EXPECT_EQ(painted.ink(column, row), 0) << "cell " << column << "," << row;
                }
            EXPECT_EQ(painter.unknown_glyphs(), 0);
        }
    }
}

// A wide character cut by the last column shows as a blank, never as half
// a glyph; a right half drawn over on its own is blank too.
TEST(CellPainter, CutWideCharacterLeavesBothHalvesEmpty) {
    CellPainter painter(TEST_FONT, 1);
    std::vector<SurfaceCell> cells = blank_cells(4, 1);
    cells[3] = cell_of(0x6F22, CELL_WIDE);         // no room for its right half
    cells[1] = cell_of(SURFACE_GLYPH_WIDE_RIGHT);  // its left half drawn over
    Painted painted(painter, picture_surface(cells.data(), 4, 1), test_palette());
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(painted.ink(column, 0), 0) << "cell " << column;
}

// The emoji is drawn in colour, the letters beside it in grey alone.
TEST(CellPainter, EmojiCellHoldsColour) {
    CellPainter painter(TEST_FONT, 1);
    std::vector<SurfaceCell> cells = blank_cells(4, 1);
    cells[0] = cell_of('A');
    cells[1] = cell_of(0x1F34E, CELL_WIDE);  // a red apple
    cells[2] = cell_of(SURFACE_GLYPH_WIDE_RIGHT);
    cells[3] = cell_of('B');
    Painted painted(painter, picture_surface(cells.data(), 4, 1), test_palette());
    EXPECT_GT(painted.coloured(1, 0) + painted.coloured(2, 0), 20);
    EXPECT_EQ(painted.coloured(0, 0), 0);
    EXPECT_EQ(painted.coloured(3, 0), 0);
}

// Every script of the sample texts finds a font; a code point that no font
// has is counted, so the count can fail.
TEST(CellPainter, CountsGlyphsNoFontHas) {
    CellPainter painter(TEST_FONT, 1);
    const std::uint32_t drawn[] = {'A', 0xE9, 0x3B1, 0x44F, 0x5D0, 0x627, 0x6F22, 0x3042, 0x1F600};
    std::vector<SurfaceCell> cells = blank_cells(20, 1);
    std::uint32_t column = 0;
    for (const std::uint32_t glyph : drawn) {
        const bool wide = glyph >= 0x3000;
        cells[column] = cell_of(glyph, wide ? CELL_WIDE : 0);
        if (wide) cells[column + 1] = cell_of(SURFACE_GLYPH_WIDE_RIGHT);
        column += wide ? 2 : 1;
    }
    {
        Painted painted(painter, picture_surface(cells.data(), 20, 1), test_palette());
        EXPECT_EQ(painter.unknown_glyphs(), 0);
    }
    cells[19] = cell_of(0x10FFFD);  // a private use code point: no font has it
    Painted painted(painter, picture_surface(cells.data(), 20, 1), test_palette());
    EXPECT_EQ(painter.unknown_glyphs(), 1);
}

// Letters of one row stand on one baseline, whatever their column.
TEST(CellPainter, OneBaselinePerRow) {
    CellPainter painter(TEST_FONT, 1);
    const CellMetrics& m = painter.metrics();
    std::vector<SurfaceCell> cells = blank_cells(6, 2);
    const std::uint32_t letters[] = {'x', 'E', 'a', 'z', 'H', 'm'};
    for (std::uint32_t column = 0; column < 6; ++column) {
        cells[column] = cell_of(letters[column]);
        cells[6 + column] = cell_of(letters[5 - column]);
    }
    Painted painted(painter, picture_surface(cells.data(), 6, 2), test_palette());
    // The second row alone: the first row's ink is above it.
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        EXPECT_EQ(painted.lowest_ink(column * m.width, (column + 1) * m.width),
                  m.height + m.ascent - 1);
    }
}

// Cells are whole device pixels; at a scale of 2 they are twice as large
// but for the rounding of the font's size, and a frame line is exactly two
// full pixels wide, with no blurred edge.
TEST(CellPainter, SharpAtScaleTwo) {
    CellPainter one(TEST_FONT, 1);
    CellPainter two(TEST_FONT, 2);
    EXPECT_GE(two.metrics().width, 2 * one.metrics().width - 1);
    EXPECT_LE(two.metrics().width, 2 * one.metrics().width);
    EXPECT_GE(two.metrics().height, 2 * one.metrics().height - 2);
    EXPECT_LE(two.metrics().height, 2 * one.metrics().height);

    std::vector<SurfaceCell> cells = blank_cells(1, 1);
    cells[0] = cell_of(SURFACE_GLYPH_BOX_VERTICAL);
    Painted painted(two, picture_surface(cells.data(), 1, 1), test_palette());
    const int y = two.metrics().height / 2;
    int black = 0;
    for (int x = 0; x < two.metrics().width; ++x) {
        const std::uint32_t p = painted.pixel(x, y);
        EXPECT_TRUE(p == 0 || p == 0xFFFFFF) << "pixel " << x << " is " << std::hex << p;
        black += p == 0 ? 1 : 0;
    }
    EXPECT_EQ(black, 2);
}

// The theme's colours: a dark palette gives a dark window with light text.
TEST(CellPainter, DarkThemeColours) {
    CellPainter painter(TEST_FONT, 1);
    const Palette dark = dark_palette();
    std::vector<SurfaceCell> cells = blank_cells(3, 1);
    cells[1] = cell_of('W');
    cells[2] = SurfaceCell{' ', COLOR_BLACK, COLOR_WINDOW_BACKGROUND, 0, {}};
    Painted painted(painter, picture_surface(cells.data(), 3, 1), dark);
    // Each channel within one step of eight bits (Cairo's own rounding).
    const auto near = [](std::uint32_t pixel, const Colour& c) {
        const double channels[3] = {c.red, c.green, c.blue};
        for (int i = 0; i < 3; ++i) {
            const double got = static_cast<double>((pixel >> (16 - 8 * i)) & 0xFF);
            if (got < channels[i] * 255 - 1 || got > channels[i] * 255 + 1) return false;
        }
        return true;
    };
    EXPECT_TRUE(near(painted.pixel(0, 0), dark.view));
    EXPECT_TRUE(near(painted.pixel(2 * painter.metrics().width, 0), dark.window));
    EXPECT_FALSE(near(painted.pixel(0, 0), dark.window));
    int light = 0;
    for (int y = 0; y < painter.metrics().height; ++y)
        for (int x = painter.metrics().width; x < 2 * painter.metrics().width; ++x)
            light += (painted.pixel(x, y) & 0xFF) > 0xC0 ? 1 : 0;
    EXPECT_GT(light, 5);
}

// Every match of a search behind its text; the current one, the
// selection, in the selection's colours over it.
TEST(CellPainter, MatchesAndTheSelection) {
    CellPainter painter(TEST_FONT, 1);
    Palette palette = test_palette();
    palette.match = {1, 1, 0};
    std::vector<SurfaceCell> cells = blank_cells(3, 1);
    cells[0] = cell_of('a', CELL_MATCH);
    cells[1] = cell_of('b', CELL_MATCH | CELL_REVERSE);
    Painted painted(painter, picture_surface(cells.data(), 3, 1), palette);
    EXPECT_EQ(painted.pixel(0, 0), 0xFFFF00u);
    EXPECT_EQ(painted.pixel(painter.metrics().width, 0), 0x0000FFu);
    EXPECT_EQ(painted.pixel(2 * painter.metrics().width, 0), 0xFFFFFFu);
}

struct BottomCase {
    BottomLine line;
    std::string row;   // the last row's text
    int cursor;        // the caret's column, -1 none
    bool highlighted;  // the text's cells highlighted
};

const BottomCase BOTTOM_CASES[] = {
    {{"lines 1-3/9 33%", false, false}, "lines 1-3/9 33%     ", -1, false},
    {{"Pattern not found", true, false}, "Pattern not found   ", -1, true},
    {{"/abc", false, true}, "/abc                ", 4, false},
    {{"a very long line that does not fit", false, false}, "a very long line tha", -1, false},
    {{"caf\xC3\xA9 \xE2\x80\x94 ok", false, false},
     "caf\xC3\xA9 \xE2\x80\x94 ok           ",
     -1,
     false},
};

TEST(CellPainter, BottomLineOverTheLastRow) {
    std::vector<SurfaceCell> cells = blank_cells(20, 2);
    cells[0] = cell_of('T');
    const ScreenPicture picture = picture_surface(cells.data(), 20, 2);
    for (const BottomCase& c : BOTTOM_CASES) {
        SCOPED_TRACE(c.line.text);
        const ScreenPicture shown = with_bottom_line(picture, c.line);
        EXPECT_EQ(picture_rows(shown)[0], picture_rows(picture)[0]);
        EXPECT_EQ(picture_rows(shown)[1], c.row);
        int cursor = -1;
        for (std::uint32_t column = 0; column < 20; ++column)
            if (shown.at(column, 1).cursor) cursor = static_cast<int>(column);
        EXPECT_EQ(cursor, c.cursor);
        EXPECT_EQ(shown.at(0, 1).reverse, c.highlighted);
        EXPECT_FALSE(shown.at(19, 1).reverse && c.line.text.size() < 20);
    }
}

}  // namespace
