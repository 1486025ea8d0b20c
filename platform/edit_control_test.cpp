// Tests of the edit control through the real window system: imports and
// their line ends, the insertion point, the changed flag, colours, scroll
// limits, resizing, focus, and the surface it paints, scroll bars included.
#include "platform/edit_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/test_controls.h"
#include "platform/window_host.h"
#include "platform/window_system.h"
#include "text/escape.h"

namespace {

constexpr const char* PARENT_CLASS = "EditControlTestParent";
constexpr int32_t PARENT_X = 3;  // the parent's lower left corner on the desktop
constexpr int32_t PARENT_Y = 2;
constexpr int32_t EDITOR_X = 1;  // the editor's lower left corner in the parent
constexpr int32_t EDITOR_Y = 1;
constexpr uint32_t BOTH_BARS = ED_STYLE_VERT_SCROLL | ED_STYLE_HORZ_SCROLL;

MessageResult parent_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                               MessageParam param2) {
    return default_window_procedure(window, message, param1, param2);
}

// One character per surface cell, for pictures compared as text.
char picture_char(uint32_t glyph) {
    switch (glyph) {
        case SURFACE_GLYPH_SCROLL_TRACK_VERTICAL: return '|';
        case SURFACE_GLYPH_SCROLL_THUMB_VERTICAL: return '#';
        case SURFACE_GLYPH_SCROLL_TRACK_HORIZONTAL: return '-';
        case SURFACE_GLYPH_SCROLL_THUMB_HORIZONTAL: return '=';
        case SURFACE_GLYPH_ARROW_UP: return '^';
        case SURFACE_GLYPH_ARROW_DOWN: return 'v';
        case SURFACE_GLYPH_ARROW_LEFT: return '<';
        case SURFACE_GLYPH_ARROW_RIGHT: return '>';
        case SURFACE_GLYPH_SCROLL_CORNER: return '+';
        default: return glyph >= 0x20 && glyph < 0x7F ? static_cast<char>(glyph) : '?';
    }
}

std::string describe(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) {
        text += "[" + row + "]\n";
    }
    return text;
}

class EditControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_reset();
        ASSERT_NE(register_window_class(0, PARENT_CLASS, parent_procedure, 0, 0), 0u);
        parent_ =
            create_child_window(WINDOW_DESKTOP, PARENT_CLASS, nullptr, WN_STYLE_VISIBLE, PARENT_X,
                                PARENT_Y, 40, 16, WINDOW_DESKTOP, WINDOW_TOP, 1, nullptr, nullptr);
        ASSERT_NE(parent_, WINDOW_NONE);
    }

    void TearDown() override { platform_reset(); }

    WindowHandle make_editor(uint32_t style, int32_t width, int32_t height) {
        const WindowHandle editor = create_child_window(
            parent_, ED_CLASS, nullptr, WN_STYLE_VISIBLE | ED_STYLE_READ_ONLY | style, EDITOR_X,
            EDITOR_Y, width, height, parent_, WINDOW_TOP, 1002, nullptr, nullptr);
        EXPECT_NE(editor, WINDOW_NONE);
        return editor;
    }

    // One import of all the bytes at the insertion point 0; answers the
    // control's answer.
    static MessageResult import_text(WindowHandle editor, const std::string& bytes) {
        send_message(editor, ED_SET_TRANSFER_BUFFER, reinterpret_cast<MessageParam>(bytes.data()),
                     bytes.size());
        uint32_t point = 0;
        return send_message(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&point),
                            bytes.size());
    }

    static std::string text_of(WindowHandle editor) {
        const char* bytes = nullptr;
        uint32_t length = 0;
        if (edit_query_text(editor, &bytes, &length) == 0) {
            return "(no control)";
        }
        return std::string(bytes, length);
    }

    static std::vector<std::string> lines_of(WindowHandle editor) {
        std::vector<std::string> lines;
        const uint32_t count = edit_query_line_count(editor);
        for (uint32_t i = 0; i < count; ++i) {
            const char* bytes = nullptr;
            uint32_t length = 0;
            EXPECT_EQ(edit_query_line(editor, i, &bytes, &length), 1u);
            lines.emplace_back(bytes, length);
        }
        const char* bytes = nullptr;
        uint32_t length = 0;
        EXPECT_EQ(edit_query_line(editor, count, &bytes, &length), 0u);
        return lines;
    }

    static void press(WindowHandle editor, uint32_t key) { send_message(editor, WN_KEY, key, 0); }

    static std::pair<uint32_t, uint32_t> view_of(WindowHandle editor) {
        uint32_t top = 99999;
        uint32_t column = 99999;
        EXPECT_EQ(edit_query_view(editor, &top, &column), 1u);
        return {top, column};
    }

    // Paints what needs it, then answers the editor's cells, top row first.
    std::vector<std::string> picture(WindowHandle editor) {
        run_until_idle();
        update_windows();
        WindowRectangle size{};
        EXPECT_NE(query_window_rectangle(editor, &size), 0u);
        uint32_t columns = 0;
        uint32_t rows = 0;
        const SurfaceCell* cells = query_surface(&columns, &rows);
        std::vector<std::string> picture;
        for (int32_t y = size.top - 1; y >= 0; --y) {
            const int32_t row = static_cast<int32_t>(rows) - 1 - (PARENT_Y + EDITOR_Y + y);
            std::string line;
            for (int32_t x = 0; x < size.right; ++x) {
                const int32_t column = PARENT_X + EDITOR_X + x;
                line += picture_char(cells[row * static_cast<int32_t>(columns) + column].glyph);
            }
            picture.push_back(line);
        }
        return picture;
    }

    // The surface cell at the editor's window coordinates x, y.
    static const SurfaceCell& cell_at(int32_t x, int32_t y) {
        uint32_t columns = 0;
        uint32_t rows = 0;
        const SurfaceCell* cells = query_surface(&columns, &rows);
        const int32_t row = static_cast<int32_t>(rows) - 1 - (PARENT_Y + EDITOR_Y + y);
        return cells[row * static_cast<int32_t>(columns) + PARENT_X + EDITOR_X + x];
    }

    WindowHandle parent_ = WINDOW_NONE;
};

// The bytes stay exactly as imported; the lines split at LF, with a CR right
// before it belonging to the line end, and every other CR being text.
TEST_F(EditControlTest, LinesFollowTheLineEnds) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo\n", {"one\rtwo"}},
        {"one\r", {"one\r"}},
        {"\r", {"\r"}},
        {"one\r\r\n", {"one\r"}},
        {"\n\n", {"", ""}},
        {"\r\n", {""}},
        {"first\n\r\nthird\n", {"first", "", "third"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"tab\there\n", {"tab\there"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("bytes \"" + text::printable_text(c.bytes) + "\"");
        const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
        EXPECT_EQ(import_text(editor, c.bytes), c.bytes.size());
        EXPECT_EQ(text_of(editor), c.bytes);
        EXPECT_EQ(lines_of(editor), c.lines);
        destroy_window(editor);
    }
}

TEST_F(EditControlTest, ImportMovesTheInsertionPoint) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    const std::string first = "abc";
    const std::string second = "XYZ";
    struct Step {
        const std::string* buffer;
        uint32_t buffer_size;  // told to the control
        uint32_t point;        // before the import
        uint32_t count;
        MessageResult inserted;
        uint32_t point_after;
        std::string text;
    };
    const Step steps[] = {
        {&first, 3, 0, 3, 3, 3, "abc"},
        {&second, 3, 1, 3, 3, 4, "aXYZbc"},
        {&second, 3, 6, 2, 2, 8, "aXYZbcXY"},        // count below the buffer's size
        {&second, 2, 0, 3, 2, 2, "XYaXYZbcXY"},      // count above it: the buffer's size
        {&first, 3, 1000, 1, 1, 11, "XYaXYZbcXYa"},  // a point past the end is the end
        {&first, 3, 5, 0, 0, 5, "XYaXYZbcXYa"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("import of " + std::to_string(s.count) + " at " + std::to_string(s.point));
        send_message(editor, ED_SET_TRANSFER_BUFFER,
                     reinterpret_cast<MessageParam>(s.buffer->data()), s.buffer_size);
        uint32_t point = s.point;
        EXPECT_EQ(send_message(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&point), s.count),
                  s.inserted);
        EXPECT_EQ(point, s.point_after);
        EXPECT_EQ(text_of(editor), s.text);
    }
}

// The transfer buffer is remembered, not copied: the import reads the bytes
// the buffer holds at that moment.
TEST_F(EditControlTest, TransferBufferIsReadAtTheImport) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    char buffer[] = "before";
    send_message(editor, ED_SET_TRANSFER_BUFFER, reinterpret_cast<MessageParam>(buffer), 6);
    std::memcpy(buffer, "after!", 6);
    uint32_t point = 0;
    EXPECT_EQ(send_message(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&point), 6), 6u);
    EXPECT_EQ(text_of(editor), "after!");
}

TEST_F(EditControlTest, ImportWithoutTransferBufferChangesNothing) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    uint32_t point = 7;
    EXPECT_EQ(send_message(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&point), 5), 0u);
    EXPECT_EQ(point, 7u);
    // A transfer buffer at address 0 is none either.
    send_message(editor, ED_SET_TRANSFER_BUFFER, 0, 100);
    EXPECT_EQ(send_message(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&point), 5), 0u);
    // Nor is an import without an insertion point.
    const std::string bytes = "abc";
    send_message(editor, ED_SET_TRANSFER_BUFFER, reinterpret_cast<MessageParam>(bytes.data()), 3);
    EXPECT_EQ(send_message(editor, ED_IMPORT, 0, 3), 0u);
    EXPECT_EQ(text_of(editor), "");
    EXPECT_EQ(edit_query_line_count(editor), 0u);
    EXPECT_EQ(edit_query_changed(editor), 0u);
    EXPECT_EQ(edit_query_undo_reset(editor), 1u);
}

TEST_F(EditControlTest, ChangedFlagAndUndo) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    EXPECT_EQ(edit_query_changed(editor), 0u);
    EXPECT_EQ(edit_query_undo_reset(editor), 1u);

    import_text(editor, "");  // nothing inserted, nothing changed
    EXPECT_EQ(edit_query_changed(editor), 0u);
    import_text(editor, "text\n");
    EXPECT_EQ(edit_query_changed(editor), 1u);
    EXPECT_EQ(edit_query_undo_reset(editor), 0u);

    send_message(editor, ED_SET_CHANGED, 0, 0);
    EXPECT_EQ(edit_query_changed(editor), 0u);
    send_message(editor, ED_SET_CHANGED, 1, 0);
    EXPECT_EQ(edit_query_changed(editor), 1u);
    send_message(editor, ED_RESET_UNDO, 0, 0);
    EXPECT_EQ(edit_query_undo_reset(editor), 1u);
    EXPECT_EQ(text_of(editor), "text\n");  // neither touches the text
}

TEST_F(EditControlTest, ColoursArePaintedAsSet) {
    const WindowHandle editor = make_editor(0, 6, 2);
    int32_t text = 0;
    int32_t back = 0;
    ASSERT_EQ(edit_query_colors(editor, &text, &back), 1u);
    EXPECT_EQ(text, COLOR_BLACK);
    EXPECT_EQ(back, COLOR_WHITE);

    // Colour indices travel as 32-bit values, as a module passes them.
    send_message(editor, ED_SET_TEXT_COLOR, static_cast<uint32_t>(-7), 0);
    send_message(editor, ED_SET_BACK_COLOR, static_cast<MessageParam>(-3), 0);
    import_text(editor, "ab\n");
    ASSERT_EQ(edit_query_colors(editor, &text, &back), 1u);
    EXPECT_EQ(text, -7);
    EXPECT_EQ(back, -3);

    EXPECT_EQ(picture(editor), (std::vector<std::string>{"ab    ", "      "}));
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            SCOPED_TRACE("cell " + std::to_string(x) + ", " + std::to_string(y));
            EXPECT_EQ(cell_at(x, y).foreground, -7);
            EXPECT_EQ(cell_at(x, y).background, -3);
        }
    }
}

// Ten lines, the longest of 30 columns, in a control of 12 by 6 with both
// bars: a text area of 11 columns and 5 rows. The view stops at line 5
// (lines 5 to 9 shown) and at column 19 (columns 19 to 29 shown).
TEST_F(EditControlTest, ScrollingStopsAtTheLimits) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += i == 4 ? std::string(30, 'w') : "line " + std::to_string(i);
        text += "\r\n";
    }
    import_text(editor, text);

    struct Step {
        uint32_t key;
        uint32_t top;
        uint32_t column;
    };
    const Step steps[] = {
        {VIRTUAL_KEY_UP, 0, 0},        {VIRTUAL_KEY_LEFT, 0, 0},    {VIRTUAL_KEY_DOWN, 1, 0},
        {VIRTUAL_KEY_PAGE_DOWN, 5, 0}, {VIRTUAL_KEY_DOWN, 5, 0},    {VIRTUAL_KEY_PAGE_DOWN, 5, 0},
        {VIRTUAL_KEY_UP, 4, 0},        {VIRTUAL_KEY_PAGE_UP, 0, 0}, {VIRTUAL_KEY_END, 5, 0},
        {VIRTUAL_KEY_END, 5, 0},       {VIRTUAL_KEY_HOME, 0, 0},    {VIRTUAL_KEY_DOWN, 1, 0},
        {VIRTUAL_KEY_DOWN, 2, 0},      {VIRTUAL_KEY_PAGE_UP, 0, 0}, {VIRTUAL_KEY_RIGHT, 0, 1},
        {VIRTUAL_KEY_RIGHT, 0, 2},     {VIRTUAL_KEY_LEFT, 0, 1},    {VIRTUAL_KEY_PAGE_DOWN, 5, 1},
        {VIRTUAL_KEY_HOME, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("key " + std::to_string(s.key));
        press(editor, s.key);
        EXPECT_EQ(view_of(editor), std::make_pair(s.top, s.column));
    }
    for (int i = 0; i < 40; ++i) {
        press(editor, VIRTUAL_KEY_RIGHT);
    }
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 19u));
    for (int i = 0; i < 40; ++i) {
        press(editor, VIRTUAL_KEY_LEFT);
    }
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 0u));
    // Keys that are not the control's go to default processing.
    EXPECT_EQ(send_message(editor, WN_KEY, 999, 0), 0u);
    EXPECT_EQ(send_message(editor, WN_KEY, VIRTUAL_KEY_DOWN, 0), 1u);
}

// Columns count cells of the decoded text, not bytes: the view stops where
// the longest line's last cell shows in the last column.
TEST_F(EditControlTest, ColumnsCountCells) {
    struct Case {
        const char* name;
        const char* encoding;
        std::string line;
        uint32_t last_column;  // the farthest the view scrolls right; 11 columns show
    };
    const Case cases[] = {
        {"ascii", "auto", std::string(20, 'a'), 9},
        {"wide characters: 2 cells for 3 bytes", "auto",
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"
         "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
         7},
        {"combining marks join: 15 cells of 45 bytes", "UTF-8",
         [] {
             std::string s;
             for (int i = 0; i < 15; ++i) s += "e\xcc\x81";
             return s;
         }(),
         4},
        {"a TAB, then a wide character", "UTF-8", "\t\xe6\x97\xa5", 0},
        {"invalid bytes: one cell each", "UTF-8", std::string(15, '\xff'), 4},
        {"code page 437: one cell per byte", "CP437",
         "\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6", 5},
        {"the same bytes as UTF-8 fit", "UTF-8",
         "\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6\xc3\xb6", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(set_display_encoding(c.encoding), 1u);
        const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
        import_text(editor, "x\r\n" + c.line + "\r\n");
        EXPECT_EQ(lines_of(editor), (std::vector<std::string>{"x", c.line})) << "bytes kept";
        for (int i = 0; i < 40; ++i) press(editor, VIRTUAL_KEY_RIGHT);
        EXPECT_EQ(view_of(editor), std::make_pair(0u, c.last_column));
        destroy_window(editor);
    }
    EXPECT_EQ(set_display_encoding("no-such-encoding"), 0u);
    EXPECT_EQ(set_display_encoding(nullptr), 0u);
}

// A wide character is drawn as one cell that covers the next; the caret on
// it covers both.
TEST_F(EditControlTest, WideCharacterTakesTwoCells) {
    const WindowHandle editor = make_editor(0, 6, 1);
    import_text(editor,
                "\xe6\x97\xa5"
                "a\xe6\x9c\xac\xe8\xaa\x9e");
    set_focus(WINDOW_DESKTOP, editor);
    run_until_idle();
    update_windows();
    EXPECT_EQ(cell_at(0, 0).glyph, 0x65E5u);
    EXPECT_EQ(cell_at(0, 0).flags, CELL_WIDE | CELL_CURSOR);
    EXPECT_EQ(cell_at(1, 0).glyph, SURFACE_GLYPH_WIDE_RIGHT);
    EXPECT_EQ(cell_at(2, 0).glyph, static_cast<uint32_t>('a'));
    EXPECT_EQ(cell_at(3, 0).glyph, 0x672Cu);
    EXPECT_EQ(cell_at(4, 0).glyph, SURFACE_GLYPH_WIDE_RIGHT);
    // The third does not fit in the last column: a blank, not half of it.
    EXPECT_EQ(cell_at(5, 0).glyph, static_cast<uint32_t>(' '));
    EXPECT_EQ(cell_at(5, 0).flags, 0u);
}

TEST_F(EditControlTest, TextThatFitsDoesNotScroll) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    import_text(editor, "short\nlines\n\n");
    for (uint32_t key :
         {VIRTUAL_KEY_DOWN, VIRTUAL_KEY_PAGE_DOWN, VIRTUAL_KEY_END, VIRTUAL_KEY_RIGHT}) {
        SCOPED_TRACE("key " + std::to_string(key));
        press(editor, key);
        EXPECT_EQ(view_of(editor), std::make_pair(0u, 0u));
    }
}

// A size change keeps the view inside the limits of the new size; growing
// shows more of the text's end, shrinking keeps the place.
TEST_F(EditControlTest, ResizingKeepsTheViewValid) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    std::string text;
    for (int i = 0; i < 10; ++i) {
        text += std::string(static_cast<size_t>(i) * 3 + 3, static_cast<char>('a' + i)) + "\n";
    }
    import_text(editor, text);  // lines of 3 to 30 columns
    press(editor, VIRTUAL_KEY_END);
    for (int i = 0; i < 40; ++i) {
        press(editor, VIRTUAL_KEY_RIGHT);
    }
    ASSERT_EQ(view_of(editor), std::make_pair(5u, 19u));

    struct Case {
        int32_t width;
        int32_t height;
        uint32_t top;
        uint32_t column;
    };
    const Case cases[] = {
        {12, 9, 2, 19},  // 8 rows: lines 2 to 9
        {21, 9, 2, 10},  // 20 columns: 10 to 29
        {12, 4, 2, 10},  // smaller: the place is kept
        {40, 16, 0, 0},  // everything fits
        {1, 1, 0, 0},    // no room for text at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.width) + " by " + std::to_string(c.height));
        ASSERT_NE(set_window_size(editor, WINDOW_TOP, 0, 0, c.width, c.height, WINDOW_POS_SIZE),
                  0u);
        WindowRectangle size{};
        ASSERT_NE(query_window_rectangle(editor, &size), 0u);
        EXPECT_EQ(size.right, c.width);
        EXPECT_EQ(size.top, c.height);
        EXPECT_EQ(view_of(editor), std::make_pair(c.top, c.column));
    }
    // With no room for text the view still stays on the last line and column.
    press(editor, VIRTUAL_KEY_END);
    for (int i = 0; i < 40; ++i) {
        press(editor, VIRTUAL_KEY_RIGHT);
    }
    EXPECT_EQ(view_of(editor), std::make_pair(9u, 29u));
}

// What the surface shows: the text from the top row down, TABs to the next
// multiple of 8, the vertical bar in the rightmost column and the horizontal
// one in the bottom row, the corner where they meet, thumbs that follow the
// view. Eight lines in a text area of 9 by 4: the vertical track of 2 cells
// has a thumb of 1 (2 * 4 / 8); the longest line has 18 columns, so the
// horizontal track of 7 cells has a thumb of 3 (7 * 9 / 18).
TEST_F(EditControlTest, SurfaceShowsTextAndScrollBars) {
    const WindowHandle editor = make_editor(BOTH_BARS, 10, 5);
    import_text(editor,
                "one\r\n"
                "a\tb\n"
                "lone\rcr\n"
                "\r\n"
                "123456789abcdefghi\n"
                "six\n"
                "seven\n"
                "eight");
    EXPECT_EQ(picture(editor), (std::vector<std::string>{
                                   "one      ^",
                                   "a       b#",
                                   "lone?cr  |",
                                   "         v",
                                   "<===---->+",
                               }))
        << describe(picture(editor));

    press(editor, VIRTUAL_KEY_END);
    EXPECT_EQ(picture(editor), (std::vector<std::string>{
                                   "123456789^",
                                   "six      |",
                                   "seven    #",
                                   "eight    v",
                                   "<===---->+",
                               }))
        << describe(picture(editor));

    for (int i = 0; i < 20; ++i) {
        press(editor, VIRTUAL_KEY_RIGHT);
    }
    EXPECT_EQ(picture(editor), (std::vector<std::string>{
                                   "abcdefghi^",
                                   "         |",
                                   "         #",
                                   "         v",
                                   "<----===>+",
                               }))
        << describe(picture(editor));

    // Halfway: column 4 puts the thumb 2 cells into the track (4 * 4 / 9,
    // rounded), line 2 the vertical one 1 cell (1 * 2 / 4, rounded).
    press(editor, VIRTUAL_KEY_HOME);
    press(editor, VIRTUAL_KEY_DOWN);
    press(editor, VIRTUAL_KEY_DOWN);
    for (int i = 0; i < 5; ++i) {
        press(editor, VIRTUAL_KEY_LEFT);
    }
    ASSERT_EQ(view_of(editor), std::make_pair(2u, 4u));
    EXPECT_EQ(picture(editor), (std::vector<std::string>{
                                   "?cr      ^",
                                   "         |",
                                   "56789abcd#",
                                   "         v",
                                   "<--===-->+",
                               }))
        << describe(picture(editor));
}

TEST_F(EditControlTest, BarsOnlyWithTheirStyles) {
    struct Case {
        uint32_t style;
        std::vector<std::string> picture;
    };
    const std::string text = "1\n2\n3\n4\n5\n6 long line\n";
    const Case cases[] = {
        {0, {"1     ", "2     ", "3     "}},
        {ED_STYLE_VERT_SCROLL, {"1    ^", "2    #", "3    v"}},
        {ED_STYLE_HORZ_SCROLL, {"1     ", "2     ", "<==-->"}},  // 4 * 6 / 11
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        const WindowHandle editor = make_editor(c.style, 6, 3);
        import_text(editor, text);
        EXPECT_EQ(picture(editor), c.picture) << describe(picture(editor));
        destroy_window(editor);
    }
}

// An empty control, or one whose text fits, shows thumbs that fill their
// tracks.
TEST_F(EditControlTest, ThumbFillsTheTrackWhenAllIsShown) {
    const WindowHandle editor = make_editor(BOTH_BARS, 8, 5);
    EXPECT_EQ(picture(editor), (std::vector<std::string>{
                                   "       ^",
                                   "       #",
                                   "       #",
                                   "       v",
                                   "<=====>+",
                               }))
        << describe(picture(editor));
    import_text(editor, "fits\n");
    EXPECT_EQ(picture(editor)[0], "fits   ^");
    EXPECT_EQ(picture(editor)[4], "<=====>+");
}

// The focused control shows its caret in the top left text cell, and only
// there; losing the focus takes it away.
TEST_F(EditControlTest, FocusShowsTheCaret) {
    const WindowHandle editor = make_editor(BOTH_BARS, 8, 4);
    import_text(editor, "xy\nz\n");
    auto caret_cells = [&]() {
        picture(editor);
        std::vector<std::pair<int32_t, int32_t>> found;
        for (int32_t y = 0; y < 4; ++y) {
            for (int32_t x = 0; x < 8; ++x) {
                if ((cell_at(x, y).flags & CELL_CURSOR) != 0) {
                    found.emplace_back(x, y);
                }
            }
        }
        return found;
    };
    EXPECT_TRUE(caret_cells().empty());

    ASSERT_NE(set_focus(WINDOW_DESKTOP, editor), 0u);
    EXPECT_EQ(caret_cells(), (std::vector<std::pair<int32_t, int32_t>>{{0, 3}}));
    EXPECT_EQ(cell_at(0, 3).glyph, static_cast<uint32_t>('x'));

    ASSERT_NE(set_focus(WINDOW_DESKTOP, parent_), 0u);
    EXPECT_TRUE(caret_cells().empty());
    EXPECT_EQ(cell_at(0, 3).glyph, static_cast<uint32_t>('x'));

    // WN_SETFOCUS counts only its low 16 bits.
    send_message(editor, WN_SETFOCUS, 0x10000u, 0);
    EXPECT_TRUE(caret_cells().empty());
    send_message(editor, WN_SETFOCUS, 0x10001u, 0);
    EXPECT_EQ(caret_cells().size(), 1u);
}

// The host's queries answer 0 for anything that is not a live edit control,
// and the control's state goes with its window.
// ED_FIND: the first match at or after a byte offset, or the last one that
// begins before it; exact bytes, within the text.
TEST_F(EditControlTest, FindsForwardAndBackward) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);
    import_text(editor, "disk one\r\nDISK two\r\ndisk three\n");
    struct FindCase {
        const char* pattern;
        uint32_t from;
        uint32_t direction;
        MessageResult answer;
        uint32_t found;
    };
    const FindCase cases[] = {
        {"disk", 0, ED_FIND_FORWARD, 1, 0},
        {"disk", 1, ED_FIND_FORWARD, 1, 20},  // case counts: not DISK
        {"disk", 21, ED_FIND_FORWARD, 0, 0},
        {"disk", 20, ED_FIND_BACKWARD, 1, 0},
        {"disk", 21, ED_FIND_BACKWARD, 1, 20},
        {"disk", 0, ED_FIND_BACKWARD, 0, 0},
        {"three\n", 0, ED_FIND_FORWARD, 1, 25},  // to the text's last byte
        {"\r\nDISK", 0, ED_FIND_FORWARD, 1, 8},
        {"four", 0, ED_FIND_FORWARD, 0, 0},
        {"disk", 999, ED_FIND_FORWARD, 0, 0},
        {"disk", 999, ED_FIND_BACKWARD, 1, 20},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " from " + std::to_string(c.from));
        EditFind request{c.pattern, static_cast<uint32_t>(std::strlen(c.pattern)), c.from, 77};
        EXPECT_EQ(
            send_message(editor, ED_FIND, reinterpret_cast<MessageParam>(&request), c.direction),
            c.answer);
        EXPECT_EQ(request.found, c.answer != 0 ? c.found : 77u);
    }
    EditFind empty{"", 0, 0, 77};
    EXPECT_EQ(send_message(editor, ED_FIND, reinterpret_cast<MessageParam>(&empty), 0), 0u);
    EXPECT_EQ(send_message(editor, ED_FIND, 0, 0), 0u);
}

// ED_SET_SELECTION: the selected cells painted highlighted, and the view
// moved to show a selection out of sight.
TEST_F(EditControlTest, SelectionIsHighlightedAndBroughtIntoView) {
    const WindowHandle editor = make_editor(0, 10, 3);
    std::string text;
    for (int i = 0; i < 8; ++i) text += "line " + std::to_string(i) + "\n";
    text += "a\tlong line with a word far right\n";
    import_text(editor, text);

    const auto highlighted = [&](int32_t y) {
        run_until_idle();
        update_windows();
        std::string marks;
        for (int32_t x = 0; x < 10; ++x) marks += (cell_at(x, y).flags & CELL_REVERSE) ? '^' : '.';
        return marks;
    };
    // "ne 1" on the second line, in view: the view stays.
    EXPECT_EQ(send_message(editor, ED_SET_SELECTION, 9, 13), 1u);
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 0u));
    EXPECT_EQ(highlighted(1), "..^^^^....");
    EXPECT_EQ(highlighted(2), "..........");
    uint32_t first = 0;
    uint32_t end = 0;
    EXPECT_EQ(edit_query_selection(editor, &first, &end), 1u);
    EXPECT_EQ(std::make_pair(first, end), std::make_pair(9u, 13u));

    // Line 5, out of view: it comes to the top.
    EXPECT_EQ(send_message(editor, ED_SET_SELECTION, 35, 39), 1u);
    EXPECT_EQ(view_of(editor), std::make_pair(5u, 0u));
    EXPECT_EQ(highlighted(2), "^^^^......");

    // A TAB selected highlights its blanks; a word beyond the right edge
    // brings its column into view.
    const auto tab = static_cast<uint32_t>(text.find('\t'));
    EXPECT_EQ(send_message(editor, ED_SET_SELECTION, tab, tab + 2), 1u);
    EXPECT_EQ(view_of(editor), std::make_pair(6u, 0u)) << "the last page, clamped";
    EXPECT_EQ(highlighted(0), ".^^^^^^^^.");
    const auto word = static_cast<uint32_t>(text.find("right"));
    EXPECT_EQ(send_message(editor, ED_SET_SELECTION, word, word + 5), 1u);
    const auto [top, column] = view_of(editor);
    EXPECT_EQ(top, 6u);
    EXPECT_EQ(column, 29u) << "as far as the longest line lets the view go";
    EXPECT_EQ(highlighted(0), ".....^^^^^");

    // Equal ends: nothing selected, nothing highlighted.
    EXPECT_EQ(send_message(editor, ED_SET_SELECTION, 3, 3), 1u);
    EXPECT_EQ(highlighted(0), "..........");
    // A new import drops the selection.
    send_message(editor, ED_SET_SELECTION, 0, 4);
    import_text(editor, "x");
    EXPECT_EQ(edit_query_selection(editor, &first, &end), 1u);
    EXPECT_EQ(first, end);
    uint32_t rows = 0;
    uint32_t columns = 0;
    EXPECT_EQ(edit_query_page(editor, &rows, &columns), 1u);
    EXPECT_EQ(std::make_pair(rows, columns), std::make_pair(3u, 10u));
}

// ED_SET_HIGHLIGHTS: every range's cells painted as matches, the selection
// highlighted over them; the view stays; ranges cut to the text, in any
// order, overlapping or not; an import or an empty list drops them.
TEST_F(EditControlTest, HighlightsMarkEveryMatch) {
    const WindowHandle editor = make_editor(0, 10, 3);
    // The wide characters take two cells each: a range of their bytes marks both.
    import_text(editor,
                "ab ab ab\n\xe6\x97\xa5"
                "ab\t.\nlast ab\n");
    // Window rows count from the bottom: y 2 is the first line.
    const auto marks = [&](int32_t y) {
        run_until_idle();
        update_windows();
        std::string shown;
        for (int32_t x = 0; x < 10; ++x) {
            const uint32_t flags = cell_at(x, y).flags;
            shown += (flags & CELL_REVERSE) ? '^' : (flags & CELL_MATCH) ? '~' : '.';
        }
        return shown;
    };
    const EditRange ranges[] = {{6, 8}, {0, 2}, {3, 5}, {9, 12}, {14, 16}, {16, 17}, {22, 99}};
    EXPECT_EQ(send_message(editor, ED_SET_HIGHLIGHTS, reinterpret_cast<MessageParam>(ranges),
                           std::size(ranges)),
              1u);
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 0u));
    EXPECT_EQ(marks(2), "~~.~~.~~..");
    EXPECT_EQ(marks(1), "~~..~~~~~.") << "the wide character and a TAB's blanks";
    EXPECT_EQ(marks(0), ".....~~...") << "the last range cut at the text's end";
    send_message(editor, ED_SET_SELECTION, 3, 5);
    EXPECT_EQ(marks(2), "~~.^^.~~..") << "the current match distinct";

    EXPECT_EQ(send_message(editor, ED_SET_HIGHLIGHTS, 0, 0), 1u);
    EXPECT_EQ(marks(2), "...^^.....");
    send_message(editor, ED_SET_HIGHLIGHTS, reinterpret_cast<MessageParam>(ranges), 1);
    EXPECT_EQ(marks(2), "...^^.~~..");
    import_text(editor, "ab ab ab\n");
    EXPECT_EQ(marks(2), "..........") << "an import drops them";
}

TEST_F(EditControlTest, QueriesNeedALiveControl) {
    const WindowHandle editor = make_editor(BOTH_BARS, 8, 4);
    import_text(editor, "kept\n");
    ASSERT_EQ(edit_query_line_count(editor), 1u);
    send_message(editor, ED_SET_CHANGED, 1, 0);
    ASSERT_NE(destroy_window(editor), 0u);

    for (WindowHandle window : {editor, parent_, WINDOW_NONE, WINDOW_DESKTOP}) {
        SCOPED_TRACE("window " + std::to_string(window));
        const char* bytes = nullptr;
        uint32_t length = 0;
        int32_t text = 0;
        int32_t back = 0;
        uint32_t top = 0;
        uint32_t column = 0;
        EXPECT_EQ(edit_query_text(window, &bytes, &length), 0u);
        EXPECT_EQ(edit_query_line_count(window), 0u);
        EXPECT_EQ(edit_query_line(window, 0, &bytes, &length), 0u);
        EXPECT_EQ(edit_query_changed(window), 0u);
        EXPECT_EQ(edit_query_colors(window, &text, &back), 0u);
        EXPECT_EQ(edit_query_view(window, &top, &column), 0u);
        EXPECT_EQ(edit_query_undo_reset(window), 0u);
    }

    // A new control starts afresh, also after a reset of the whole system.
    const WindowHandle next = make_editor(BOTH_BARS, 8, 4);
    EXPECT_EQ(text_of(next), "");
    EXPECT_EQ(edit_query_changed(next), 0u);
    import_text(next, "gone after the reset\n");
    platform_reset();
    EXPECT_EQ(edit_query_line_count(next), 0u);
}

// ---- The mouse ----

// The mouse at the editor's cell x, y (window coordinates, origin lower
// left), through the window system's routing from the surface.
MessageResult mouse_at(uint32_t message, int32_t x, int32_t y, MessageParam flags = 0) {
    uint32_t columns = 0;
    uint32_t rows = 0;
    query_surface(&columns, &rows);
    const int32_t row = static_cast<int32_t>(rows) - 1 - (PARENT_Y + EDITOR_Y + y);
    return send_mouse(message, PARENT_X + EDITOR_X + x, row, flags);
}

std::pair<uint32_t, uint32_t> selection_of(WindowHandle editor) {
    uint32_t first = 0;
    uint32_t end = 0;
    edit_query_selection(editor, &first, &end);
    return {first, end};
}

// A press, a drag through `to` and the release; `clicks` the press's count.
void drag(std::pair<int32_t, int32_t> from, const std::vector<std::pair<int32_t, int32_t>>& to,
          MessageParam clicks = 1, MessageParam flags = 0) {
    mouse_at(WN_BUTTON_DOWN, from.first, from.second, clicks | flags);
    for (const auto& [x, y] : to) mouse_at(WN_MOUSE_MOVE, x, y, MOUSE_BUTTON_HELD);
    const auto& last = to.empty() ? from : to.back();
    mouse_at(WN_BUTTON_UP, last.first, last.second);
}

struct DragCase {
    const char* name;
    std::pair<int32_t, int32_t> from;  // editor cells, y from the bottom (row 0 is y 3)
    std::vector<std::pair<int32_t, int32_t>> to;
    MessageParam clicks;
    std::string selected;
};

// The text of the table below, in an editor of 20 by 4 cells: "漢" takes
// two cells, the combining acute joins its e.
const std::string MOUSE_TEXT = "alpha beta_gamma, de\xCC\x81lta\nsecond \xE6\xBC\xA2 line\nthird\n";

TEST_F(EditControlTest, PressAndDragSelectCharactersWordsAndLines) {
    set_display_encoding("UTF-8");
    const WindowHandle editor = make_editor(0, 20, 4);
    import_text(editor, MOUSE_TEXT);
    const DragCase cases[] = {
        {"a click selects nothing", {2, 3}, {}, 1, ""},
        {"a move inside the cell pressed selects nothing", {2, 3}, {{2, 3}}, 1, ""},
        {"a drag takes every cell it passes, both ends", {2, 3}, {{3, 3}, {4, 3}}, 1, "pha"},
        {"backwards as well", {4, 3}, {{1, 3}}, 1, "lpha"},
        {"a combining mark stays on its base",
         {19, 3},
         {{20 - 1, 3}, {19, 3}, {18, 3}},
         1,
         "de\xCC\x81"},
        {"both halves of a wide character are the character", {8, 2}, {{7, 2}}, 1, "\xE6\xBC\xA2"},
        {"past a line's end takes its line end", {22 - 4, 2}, {{19, 2}, {0, 1}}, 1, "\nt"},
        {"below the last line: the text's end", {0, 1}, {{5, 0}}, 1, "third\n"},
        {"a double click a word", {8, 3}, {}, 2, "beta_gamma"},
        {"a double click on punctuation its run", {16, 3}, {}, 2, ", "},
        {"a double click and a drag word by word", {1, 3}, {{7, 3}}, 2, "alpha beta_gamma"},
        {"a double click on the wide character", {8, 2}, {}, 2, "\xE6\xBC\xA2"},
        {"a triple click the line with its end", {3, 2}, {}, 3, "second \xE6\xBC\xA2 line\n"},
        {"a triple click and a drag line by line",
         {3, 3},
         {{0, 2}},
         3,
         MOUSE_TEXT.substr(0, MOUSE_TEXT.find("third"))},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        send_message(editor, ED_SET_SELECTION, 0, 0);
        drag(c.from, c.to, c.clicks);
        const auto [first, end] = selection_of(editor);
        EXPECT_EQ(text::printable_text(MOUSE_TEXT.substr(first, end - first)),
                  text::printable_text(c.selected));
    }
    // A release elsewhere with no move between (all a terminal reports)
    // selects to it.
    send_message(editor, ED_SET_SELECTION, 0, 0);
    mouse_at(WN_BUTTON_DOWN, 2, 3, 1);
    mouse_at(WN_BUTTON_UP, 4, 3);
    EXPECT_EQ(selection_of(editor), std::make_pair(2u, 5u));
    // Shift extends the selection to the point, from its far end.
    drag({8, 3}, {}, 2);
    drag({2, 2}, {}, 1, MOUSE_SHIFT);
    auto [first, end] = selection_of(editor);
    EXPECT_EQ(MOUSE_TEXT.substr(first, end - first), "beta_gamma, de\xCC\x81lta\nsec");
    drag({1, 3}, {}, 1, MOUSE_SHIFT);
    std::tie(first, end) = selection_of(editor);
    EXPECT_EQ(MOUSE_TEXT.substr(first, end - first), "lpha beta_gamma, de\xCC\x81lta\nsec");
    // The selection is painted as ED_SET_SELECTION's is.
    update_windows();
    EXPECT_TRUE(cell_at(1, 3).flags & CELL_REVERSE);
    EXPECT_FALSE(cell_at(0, 3).flags & CELL_REVERSE);
}

// A drag that leaves the text above or below scrolls it a line for each
// move, and the selection follows; the window keeps the mouse until the
// button comes up, wherever the pointer goes.
TEST_F(EditControlTest, DragBeyondTheTextScrollsAndKeepsTheMouse) {
    const WindowHandle editor = make_editor(0, 10, 3);
    std::string text;
    for (int i = 0; i < 9; ++i) text += "line " + std::to_string(i) + "\n";
    import_text(editor, text);
    mouse_at(WN_BUTTON_DOWN, 0, 2, 1);
    mouse_at(WN_MOUSE_MOVE, 3, -1, MOUSE_BUTTON_HELD);  // below: outside the editor
    mouse_at(WN_MOUSE_MOVE, 3, -2, MOUSE_BUTTON_HELD);
    EXPECT_EQ(view_of(editor), std::make_pair(2u, 0u));
    auto [first, end] = selection_of(editor);
    EXPECT_EQ(text.substr(first, end - first), "line 0\nline 1\nline 2\nline 3\nline");
    mouse_at(WN_MOUSE_MOVE, -5, 7, MOUSE_BUTTON_HELD);  // above, and left of the editor
    EXPECT_EQ(view_of(editor), std::make_pair(1u, 0u));
    std::tie(first, end) = selection_of(editor);
    EXPECT_EQ(text.substr(first, end - first), "line 0\nl") << "from the cell first pressed";
    mouse_at(WN_BUTTON_UP, -5, 7);
    // Released: a move without the button selects nothing more.
    mouse_at(WN_MOUSE_MOVE, 5, 0, 0);
    EXPECT_EQ(selection_of(editor), std::make_pair(first, end));
    // Outside every window but the desktop nothing answers.
    EXPECT_EQ(send_mouse(WN_BUTTON_DOWN, 0, 0, 1), 0u);
    EXPECT_EQ(send_mouse(WN_BUTTON_UP, 0, 0, 0), 0u);
    EXPECT_EQ(send_mouse(WN_KEY, PARENT_X + EDITOR_X, 10, 0), 0u) << "no mouse message";
}

struct BarCase {
    const char* name;
    std::pair<int32_t, int32_t> from;
    std::vector<std::pair<int32_t, int32_t>> to;
    std::pair<uint32_t, uint32_t> view;  // top line and first column after
};

// The bars: an arrow moves one line or column, the track a page, the thumb
// drags the view to where it is let go; the wheel moves three.
TEST_F(EditControlTest, ScrollBarsAnswerTheMouse) {
    const WindowHandle editor = make_editor(BOTH_BARS, 12, 6);  // 11 by 5 of text
    std::string text;
    for (int i = 0; i < 30; ++i) text += "row " + std::to_string(i) + " of thirty rows\n";
    import_text(editor, text);
    // The vertical bar is x 11, y 5 (its up arrow) to y 1 (its down arrow);
    // the horizontal one y 0, x 0 (left arrow) to x 10 (right arrow).
    const BarCase cases[] = {
        {"the down arrow", {11, 1}, {}, {1, 0}},
        {"the up arrow", {11, 5}, {}, {0, 0}},
        {"the track below the thumb: a page", {11, 2}, {}, {5, 0}},
        {"again", {11, 2}, {}, {10, 0}},
        {"the track above the thumb", {11, 4}, {}, {5, 0}},
        {"the thumb dragged to the track's end", {11, 4}, {{11, 3}, {11, 2}, {11, 0}}, {25, 0}},
        {"and back up past its start", {11, 2}, {{11, 4}, {11, 9}}, {0, 0}},
        {"the right arrow", {10, 0}, {}, {0, 1}},
        {"the horizontal track: a page of columns, up to the longest line's end",
         {8, 0},
         {},
         {0, 10}},
        {"the left arrow", {0, 0}, {}, {0, 9}},
        {"the horizontal track left of the thumb: a page back", {1, 0}, {}, {0, 0}},
        {"the corner does nothing", {11, 0}, {}, {0, 0}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        drag(c.from, c.to);
        EXPECT_EQ(view_of(editor), c.view);
    }
    EXPECT_EQ(selection_of(editor).first, selection_of(editor).second) << "no text selected";
    send_message(editor, WN_WHEEL, 0, 1);
    EXPECT_EQ(view_of(editor), std::make_pair(3u, 0u));
    send_message(editor, WN_WHEEL, 0, static_cast<uint16_t>(-2));
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 0u));
    send_message(editor, WN_WHEEL, 0, MessageParam{2} << 16);
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 6u));
    send_message(editor, WN_WHEEL, 0, static_cast<MessageParam>(static_cast<uint16_t>(-1)) << 16);
    EXPECT_EQ(view_of(editor), std::make_pair(0u, 3u));
}

}  // namespace
