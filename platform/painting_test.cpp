// Painting onto the surface: painting order, clipping to the visible part,
// what an update paints again, presentation spaces.
#include <string>
#include <vector>

#include "platform/window_test_support.h"

namespace {

using window_test::surface_cell;
using window_test::surface_rows;
using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

class PaintingTest : public WindowSystemTest {
protected:
    // The window named fills itself with `letter` whenever it is painted.
    void paint_with(const std::string& name, char letter) {
        recorder().on(name, WN_PAINT, [letter](WindowHandle w, MessageParam, MessageParam) {
            WindowRectangle area{};
            const PresentationSpace space = begin_paint(w, 0, &area);
            fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
            for (int32_t y = area.bottom; y < area.top; ++y) {
                for (int32_t x = area.left; x < area.right; ++x) {
                    draw_glyph(space, x, y, static_cast<unsigned char>(letter), COLOR_BLACK,
                               COLOR_WHITE, 0);
                }
            }
            end_paint(space);
            return MessageResult{0};
        });
    }

    // The bottom `count` rows of the surface, `width` columns of each.
    static Strings bottom_rows(size_t count, size_t width) {
        const Strings rows = surface_rows();
        Strings part;
        for (size_t i = rows.size() - count; i < rows.size(); ++i) {
            part.push_back(rows[i].substr(0, width));
        }
        return part;
    }

    static Strings paints(const std::vector<std::string>& events) {
        Strings painted;
        for (const std::string& e : events) {
            if (e.size() > 9 && e.compare(e.size() - 9, 9, " WN_PAINT") == 0) {
                painted.push_back(e.substr(0, e.size() - 9));
            }
        }
        return painted;
    }

    void SetUp() override {
        WindowSystemTest::SetUp();
        paint_with("win1", '.');
        paint_with("win2", 'a');
        paint_with("win3", 'b');
        parent = make(WINDOW_DESKTOP, 1, 0, 0, 16, 5);
        lower = make(parent, 2, 2, 1, 6, 3);
        upper = make(parent, 3, 5, 2, 6, 2);
    }

    WindowHandle parent = WINDOW_NONE;
    WindowHandle lower = WINDOW_NONE;
    WindowHandle upper = WINDOW_NONE;
};

TEST_F(PaintingTest, ParentsPaintBeforeChildrenAndSiblingsBottomToTop) {
    recorder().forget_events();
    EXPECT_EQ(update_windows(), 4u);
    EXPECT_EQ(paints(events()), (Strings{"win1", "win2", "win3"}));
    EXPECT_EQ(bottom_rows(6, 18),
              (Strings{"                  ", "................  ", "..aaabbbbbb.....  ",
                       "..aaabbbbbb.....  ", "..aaaaaa........  ", "................  "}));
    // Raised to the top, the lower window covers the other.
    set_window_size(lower, WINDOW_TOP, 0, 0, 0, 0, WINDOW_POS_ZORDER);
    recorder().forget_events();
    update_windows();
    EXPECT_EQ(paints(events()), (Strings{"win1", "win3", "win2"}));
    EXPECT_EQ(bottom_rows(4, 16), (Strings{"..aaaaaabbb.....", "..aaaaaabbb.....",
                                           "..aaaaaa........", "................"}));
}

TEST_F(PaintingTest, UpdatePaintsWhatNeedsItAndWhatLiesOverIt) {
    update_windows();
    recorder().forget_events();
    EXPECT_EQ(update_windows(), 0u) << "nothing needs painting";
    invalidate_window(lower);
    EXPECT_EQ(update_windows(), 2u);
    EXPECT_EQ(paints(events()), (Strings{"win2", "win3"})) << "the one over it too, not the parent";
    EXPECT_EQ(bottom_rows(4, 16)[1], "..aaabbbbbb.....");
}

TEST_F(PaintingTest, ChildrenAreClippedToTheirParentAndTheDesktop) {
    set_window_size(upper, WINDOW_TOP, 12, 3, 9, 4, WINDOW_POS_SIZE | WINDOW_POS_MOVE);
    set_window_size(parent, WINDOW_TOP, -2, 0, 0, 0, WINDOW_POS_MOVE);
    const WindowHandle edge = make(WINDOW_DESKTOP, 4, 76, 20, 10, 10);
    paint_with("win4", 'e');
    update_windows();
    // The parent, moved two cells off the left edge, shows 14 columns.
    EXPECT_EQ(bottom_rows(6, 18),
              (Strings{"                  ", "..........bbbb    ", "aaaaaa....bbbb    ",
                       "aaaaaa........    ", "aaaaaa........    ", "..............    "}));
    const Strings rows = surface_rows();
    EXPECT_EQ(rows[0].substr(74), "  eeee");
    EXPECT_EQ(rows[3].substr(74), "  eeee");
    EXPECT_EQ(rows[4].substr(74), "      ");
    EXPECT_EQ(is_window(edge), 1u);
}

TEST_F(PaintingTest, DrawingIsClippedAtEveryEdgeOfTheWindow) {
    update_windows();
    recorder().on("win3", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        WindowRectangle area{};
        const PresentationSpace space = begin_paint(w, 0, &area);
        const WindowRectangle wide{-100, -100, 100, 100};
        fill_rectangle(space, &wide, COLOR_WINDOW_BACKGROUND);
        draw_text(space, -3, 1, "123456789012", 12, COLOR_BLACK, COLOR_WHITE);
        draw_text(space, 0, 0, "xy", 2, COLOR_BLACK, COLOR_WHITE);
        draw_text(space, 0, 2, "above", 5, COLOR_BLACK, COLOR_WHITE);
        draw_text(space, 0, -1, "below", 5, COLOR_BLACK, COLOR_WHITE);
        draw_glyph(space, 6, 0, '!', COLOR_BLACK, COLOR_WHITE, 0);
        draw_glyph(space, 5, 0, SURFACE_GLYPH_ARROW_DOWN, COLOR_BLACK, COLOR_WHITE, CELL_CURSOR);
        draw_glyph(space, INT32_MAX, INT32_MIN, '?', COLOR_BLACK, COLOR_WHITE, 0);
        end_paint(space);
        return MessageResult{0};
    });
    invalidate_window(upper);
    update_windows();
    EXPECT_EQ(bottom_rows(5, 16),
              (Strings{"................", "..aaa456789.....", "..aaaxy   #.....",
                       "..aaaaaa........", "................"}));
    EXPECT_EQ(surface_cell(10, 21).glyph, SURFACE_GLYPH_ARROW_DOWN);
    EXPECT_EQ(surface_cell(10, 21).flags, CELL_CURSOR);
    EXPECT_EQ(surface_cell(7, 21).background, COLOR_WINDOW_BACKGROUND);
    EXPECT_EQ(surface_cell(5, 21).background, COLOR_WHITE);
}

// A cluster of many code points keeps them all in its cell: a family of
// four joined by ZWJ, seven code points, two cells.
TEST_F(PaintingTest, LongEmojiClustersStayWhole) {
    update_windows();
    recorder().on("win3", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        WindowRectangle area{};
        const PresentationSpace space = begin_paint(w, 0, &area);
        fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
        const char family[] =
            "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7\xe2\x80\x8d"
            "\xf0\x9f\x91\xa6x";
        draw_text(space, 0, 0, family, sizeof family - 1, COLOR_BLACK, COLOR_WHITE);
        end_paint(space);
        return MessageResult{0};
    });
    invalidate_window(upper);
    update_windows();
    const SurfaceCell& first = surface_cell(5, 21);
    EXPECT_EQ(first.glyph, 0x1F468u);
    const uint32_t joined[] = {0x200D, 0x1F469, 0x200D, 0x1F467, 0x200D, 0x1F466, 0, 0, 0};
    static_assert(std::size(joined) == SURFACE_CELL_MARKS);
    for (uint32_t i = 0; i < SURFACE_CELL_MARKS; ++i) EXPECT_EQ(first.marks[i], joined[i]) << i;
    EXPECT_EQ(first.flags, CELL_WIDE);
    EXPECT_EQ(surface_cell(6, 21).glyph, SURFACE_GLYPH_WIDE_RIGHT);
    EXPECT_EQ(surface_cell(7, 21).glyph, static_cast<uint32_t>('x'));
}

// draw_text decodes its bytes (the display encoding starts as auto): a wide
// character takes two cells and shows as a blank where the window's edge
// cuts it, a mark joins its cell, a control character is drawn visibly.
TEST_F(PaintingTest, TextIsDrawnAsCharactersAndWideOnesAreNeverHalved) {
    update_windows();
    recorder().on("win3", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        WindowRectangle area{};
        const PresentationSpace space = begin_paint(w, 0, &area);
        fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
        draw_text(space, -1, 1, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 9, COLOR_BLACK,
                  COLOR_WHITE);
        draw_text(space, 0, 0,
                  "e\xcc\x81\x01"
                  "b\xe6\x97\xa5",
                  8, COLOR_BLACK, COLOR_WHITE);
        end_paint(space);
        return MessageResult{0};
    });
    invalidate_window(upper);
    update_windows();
    // The window's cell x, y (from its lower left) on the surface.
    const auto cell = [](uint32_t x, uint32_t y) { return surface_cell(5 + x, 21 - y); };
    EXPECT_EQ(cell(0, 1).glyph, static_cast<uint32_t>(' ')) << "the right half of a cut character";
    EXPECT_EQ(cell(1, 1).glyph, 0x672Cu);
    EXPECT_EQ(cell(1, 1).flags, CELL_WIDE);
    EXPECT_EQ(cell(2, 1).glyph, SURFACE_GLYPH_WIDE_RIGHT);
    EXPECT_EQ(cell(3, 1).glyph, 0x8A9Eu);
    EXPECT_EQ(cell(0, 0).glyph, static_cast<uint32_t>('e'));
    EXPECT_EQ(cell(0, 0).marks[0], 0x301u);
    EXPECT_EQ(cell(0, 0).marks[1], 0u);
    EXPECT_EQ(cell(1, 0).glyph, 0x2401u) << "a control as its control picture";
    EXPECT_EQ(cell(2, 0).glyph, static_cast<uint32_t>('b'));
    EXPECT_EQ(cell(3, 0).glyph, 0x65E5u);
    EXPECT_EQ(cell(4, 0).glyph, SURFACE_GLYPH_WIDE_RIGHT);
    EXPECT_EQ(cell(5, 0).glyph, static_cast<uint32_t>(' ')) << "untouched";

    recorder().on("win3", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        WindowRectangle area{};
        const PresentationSpace space = begin_paint(w, 0, &area);
        fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
        draw_text(space, 4, 0, "a\xe6\x97\xa5", 4, COLOR_BLACK, COLOR_WHITE);
        end_paint(space);
        return MessageResult{0};
    });
    invalidate_window(upper);
    update_windows();
    EXPECT_EQ(cell(4, 0).glyph, static_cast<uint32_t>('a'));
    EXPECT_EQ(cell(5, 0).glyph, static_cast<uint32_t>(' ')) << "the left half of a cut character";
    EXPECT_EQ(cell(5, 0).flags, 0u);
}

TEST_F(PaintingTest, HiddenWindowIsNotPaintedAndWhatItCoveredShowsAgain) {
    update_windows();
    show_window(upper, 0);
    recorder().forget_events();
    update_windows();
    EXPECT_EQ(paints(events()), (Strings{"win1", "win2"}));
    EXPECT_EQ(bottom_rows(4, 16), (Strings{"..aaaaaa........", "..aaaaaa........",
                                           "..aaaaaa........", "................"}));
    show_window(parent, 0);
    update_windows();
    EXPECT_EQ(bottom_rows(4, 16)[1], std::string(16, ' '));
    recorder().forget_events();
    show_window(lower, 1);
    update_windows();
    EXPECT_TRUE(paints(events()).empty()) << "a shown child of a hidden parent stays unseen";
}

TEST_F(PaintingTest, DestroyedWindowUncoversWhatLayBeneath) {
    update_windows();
    destroy_window(lower);
    update_windows();
    EXPECT_EQ(bottom_rows(4, 16), (Strings{".....bbbbbb.....", ".....bbbbbb.....",
                                           "................", "................"}));
}

TEST_F(PaintingTest, PresentationSpacesAreCheckedAndEnded) {
    WindowRectangle area{};
    const PresentationSpace space = begin_paint(lower, 0, &area);
    ASSERT_NE(space, 0u);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.bottom, 0);
    EXPECT_EQ(area.right, 6);
    EXPECT_EQ(area.top, 3);
    EXPECT_EQ(begin_paint(lower, 0, &area), space) << "one space per window while open";
    EXPECT_EQ(end_paint(space), 1u);
    EXPECT_EQ(end_paint(space), 0u);
    const WindowRectangle r{0, 0, 1, 1};
    EXPECT_EQ(fill_rectangle(space, &r, COLOR_WHITE), 0u) << "an ended space draws nothing";
    EXPECT_EQ(draw_text(space, 0, 0, "x", 1, COLOR_BLACK, COLOR_WHITE), 0u);
    EXPECT_EQ(draw_glyph(0x7777u, 0, 0, 'x', COLOR_BLACK, COLOR_WHITE, 0), 0u);
    EXPECT_EQ(begin_paint(WINDOW_NONE, 0, &area), 0u);
    const PresentationSpace again = begin_paint(lower, 0, &area);
    EXPECT_NE(again, space) << "a space opened again has a new number";
    EXPECT_EQ(fill_rectangle(again, nullptr, COLOR_WHITE), 0u);
    // Drawing for a window that has died since does nothing harmful.
    destroy_window(lower);
    EXPECT_EQ(fill_rectangle(again, &r, COLOR_WHITE), 1u);
    EXPECT_EQ(end_paint(again), 1u);
}

TEST_F(PaintingTest, SurfaceSizeFollowsTheHostAndEverythingIsPaintedAgain) {
    update_windows();
    EXPECT_EQ(set_surface_size(0, 10), 0u);
    EXPECT_EQ(set_surface_size(10, 100000), 0u);
    ASSERT_EQ(set_surface_size(20, 8), 1u);
    uint32_t columns = 0;
    uint32_t rows = 0;
    query_surface(&columns, &rows);
    EXPECT_EQ(columns, 20u);
    EXPECT_EQ(rows, 8u);
    recorder().forget_events();
    update_windows();
    EXPECT_EQ(paints(events()), (Strings{"win1", "win2", "win3"}));
    EXPECT_EQ(surface_rows().back(), "................    ");
}

}  // namespace
