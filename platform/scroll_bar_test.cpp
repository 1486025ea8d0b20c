// The scroll bar alone: the thumb's place and size for a track and a view,
// and the cells of a whole bar, arrows included.
#include "platform/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ScrollThumb;

struct ThumbCase {
    uint32_t track, total, visible, position;
    ScrollThumb expected;
};

std::string describe(const ThumbCase& c) {
    return "track " + std::to_string(c.track) + ", total " + std::to_string(c.total) +
           ", visible " + std::to_string(c.visible) + ", position " + std::to_string(c.position);
}

TEST(ScrollBarTest, ThumbPositionAndSize) {
    const ThumbCase cases[] = {
        // All of the document shown (or nothing to show): the whole track.
        {5, 3, 4, 0, {0, 5}},
        {5, 4, 4, 0, {0, 5}},
        {5, 0, 4, 0, {0, 5}},
        // 8 lines, 4 shown, 2 track cells: a thumb of 2 * 4 / 8 = 1, at the
        // track's start on the first page and at its end on the last.
        {2, 8, 4, 0, {0, 1}},
        {2, 8, 4, 4, {1, 1}},
        // The size is rounded down: 10 * 7 / 30 = 2.33.
        {10, 30, 7, 0, {0, 2}},
        // The start is rounded to the nearest cell, a half up: 3 * 1 / 4 =
        // 0.75, 3 * 2 / 4 = 1.5; 4 * 4 / 9 = 1.78.
        {4, 6, 2, 1, {1, 1}},
        {4, 6, 2, 2, {2, 1}},
        {7, 18, 9, 4, {2, 3}},
        // A long document still has a thumb of one cell, at the end only on
        // the last page: 2 * 500 / 999 = 1.001.
        {3, 1000, 1, 0, {0, 1}},
        {3, 1000, 1, 500, {1, 1}},
        {3, 1000, 1, 999, {2, 1}},
        // A position beyond the last page keeps the thumb at the track's end.
        {4, 10, 5, 9, {2, 2}},
        // No track: no thumb.
        {0, 10, 5, 3, {0, 0}},
        // Products beyond 32 bits: 60000 * 3e9 / 4e9 = 45000, at the end.
        {60000, 4000000000u, 3000000000u, 1000000000u, {15000, 45000}},
        {60000, 4000000000u, 3000000000u, 500000000u, {7500, 45000}},
    };
    for (const ThumbCase& c : cases) {
        const ScrollThumb thumb = platform::scroll_thumb(c.track, c.total, c.visible, c.position);
        EXPECT_EQ(thumb.start, c.expected.start) << describe(c);
        EXPECT_EQ(thumb.size, c.expected.size) << describe(c);
    }
}

// One character per glyph, for bars compared as text.
char bar_char(uint32_t glyph) {
    switch (glyph) {
        case SURFACE_GLYPH_ARROW_UP: return '^';
        case SURFACE_GLYPH_ARROW_DOWN: return 'v';
        case SURFACE_GLYPH_SCROLL_TRACK_VERTICAL: return '|';
        case SURFACE_GLYPH_SCROLL_THUMB_VERTICAL: return '#';
        case SURFACE_GLYPH_ARROW_LEFT: return '<';
        case SURFACE_GLYPH_ARROW_RIGHT: return '>';
        case SURFACE_GLYPH_SCROLL_TRACK_HORIZONTAL: return '-';
        case SURFACE_GLYPH_SCROLL_THUMB_HORIZONTAL: return '=';
        default: return '?';
    }
}

std::string bar_picture(const std::vector<uint32_t>& cells) {
    std::string picture;
    for (const uint32_t glyph : cells) {
        picture += bar_char(glyph);
    }
    return picture;
}

TEST(ScrollBarTest, CellsFromStartToEnd) {
    struct Case {
        uint32_t length, total, visible, position;
        const char* vertical;
        const char* horizontal;
    };
    const Case cases[] = {
        {0, 10, 3, 0, "", ""},
        // Too short for both arrows: all track, and the thumb in it.
        {1, 10, 1, 0, "#", "="},
        {2, 10, 2, 0, "^v", "<>"},
        {3, 10, 3, 0, "^#v", "<=>"},
        {5, 3, 5, 0, "^###v", "<===>"},
        {6, 8, 4, 0, "^##||v", "<==-->"},
        {6, 8, 4, 2, "^|##|v", "<-==->"},
        {6, 8, 4, 4, "^||##v", "<--==>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + ", total " + std::to_string(c.total) +
                     ", visible " + std::to_string(c.visible) + ", position " +
                     std::to_string(c.position));
        EXPECT_EQ(bar_picture(platform::scroll_bar_cells(c.length, platform::VERTICAL_SCROLL_BAR,
                                                         c.total, c.visible, c.position)),
                  c.vertical);
        EXPECT_EQ(bar_picture(platform::scroll_bar_cells(c.length, platform::HORIZONTAL_SCROLL_BAR,
                                                         c.total, c.visible, c.position)),
                  c.horizontal);
    }
}

// The track lies between the arrows, or fills a bar too short for them.
TEST(ScrollBarTest, LayoutPlacesTheTrackBetweenTheArrows) {
    struct Case {
        uint32_t length;
        bool arrows;
        uint32_t track_start, track;
    };
    const Case cases[] = {{0, false, 0, 0}, {1, false, 0, 1}, {2, true, 1, 0}, {9, true, 1, 7}};
    for (const Case& c : cases) {
        const platform::ScrollBarLayout layout = platform::scroll_bar_layout(c.length, 20, 5, 0);
        EXPECT_EQ(layout.arrows, c.arrows) << "length " << c.length;
        EXPECT_EQ(layout.track_start, c.track_start) << "length " << c.length;
        EXPECT_EQ(layout.track, c.track) << "length " << c.length;
    }
}

}  // namespace
