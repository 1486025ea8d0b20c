// The help viewer without a front end: a viewer session over the real
// module, loader and window system, shown on a grid display and driven by a
// script of events. The pictures are compared with golden files
// (host/testdata/screen_*.txt; see test_support/golden.h to regenerate
// them), the same files that errtxt show --screen is compared with: one
// drawing, two outputs.
#include "session/viewer_session.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/grid_display.h"
#include "host/screen_renderer.h"
#include "host/viewport_host.h"
#include "platform/test_controls.h"
#include "session/help_screen.h"
#include "test_support/golden.h"
#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"
#include "text/text_codec.h"

namespace {

// One event of a script: a character ('\n' is Enter, 27 Esc, 127
// Backspace, as a terminal sends them), a named key, or a resize to a size.
struct ScriptStep {
    ScriptStep(char32_t c)
        : event(c == U'\n' ? ViewerEvent::pressed(ViewerKey::ENTER)
                : c == 27  ? ViewerEvent::pressed(ViewerKey::ESCAPE)
                : c == 127 ? ViewerEvent::pressed(ViewerKey::BACKSPACE)
                           : ViewerEvent::typed(c)) {}
    ScriptStep(ViewerKey key) : event(ViewerEvent::pressed(key)) {}
    ScriptStep(ViewerEvent e) : event(e) {}

    static ScriptStep resize(std::uint32_t columns, std::uint32_t rows) {
        ScriptStep step(ViewerEvent::of(ViewerEvent::Kind::RESIZE));
        step.resize_to = {columns, rows};
        return step;
    }

    ViewerEvent event;
    DisplaySize resize_to{};  // for a resize: the display's new size
};

// Hands out the script's events and keeps the screen as the reader saw it
// each time an event was asked for; END when the script has run out.
class ScriptedKeys : public EventSource {
public:
    ScriptedKeys(GridDisplay& display, std::vector<ScriptStep> steps)
        : display_(display), steps_(std::move(steps)) {}

    ViewerEvent next_event() override {
        screens.push_back(display_.text());
        bottoms.push_back(display_.bottom_line());
        if (next_ >= steps_.size()) return ViewerEvent::of(ViewerEvent::Kind::END);
        const ScriptStep& step = steps_[next_++];
        if (step.event.kind == ViewerEvent::Kind::RESIZE)
            display_.resize(step.resize_to.columns, step.resize_to.rows);
        return step.event;
    }

    std::size_t keys_taken() const { return next_; }

    // screens[i]: the screen when event i was asked for; bottoms[i] its bottom line.
    std::vector<std::string> screens;
    std::vector<BottomLine> bottoms;

private:
    GridDisplay& display_;
    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
};

// Keys from a function, for tests that look around when a key is asked for.
class FunctionKeys : public EventSource {
public:
    explicit FunctionKeys(std::function<ViewerEvent()> next) : next_(std::move(next)) {}
    ViewerEvent next_event() override { return next_(); }

private:
    std::function<ViewerEvent()> next_;
};

std::vector<ScriptStep> repeated(ScriptStep step, std::size_t count) {
    return std::vector<ScriptStep>(count, step);
}

std::vector<ScriptStep> joined(std::initializer_list<std::vector<ScriptStep>> parts) {
    std::vector<ScriptStep> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The surface for the default viewport of 76 by 16 cells: the help window
// adds its border and a line of page text above and below.
constexpr std::uint32_t DEFAULT_SURFACE_COLUMNS = 78;
constexpr std::uint32_t DEFAULT_SURFACE_ROWS = 20;

class ViewerSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
        previous_directory_ = std::filesystem::current_path();
        std::filesystem::current_path(directory_.path());
        unsetenv("DPATH");
        setenv("ERRTXT_MODULE_PATH", ERRTXT_MODULE_DIR, 1);
        std::string message;
        ASSERT_TRUE(host_.load(message)) << message;
    }
    void TearDown() override { std::filesystem::current_path(previous_directory_); }

    // errtxt show --screen for the same key, run in the same directory.
    std::string show_screen(const std::vector<std::string>& args) {
        ProgramOptions options;
        options.directory = directory_.str();
        options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH"};
        std::vector<std::string> all{"show", "--screen"};
        all.insert(all.end(), args.begin(), args.end());
        const ProgramRun run = run_program(ERRTXT_PROGRAM, all, options);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }

    TempDirectory directory_;
    std::filesystem::path previous_directory_;
    ViewportHost host_;
};

TEST_F(ViewerSessionTest, ShortEntryAsShowDrawsIt) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("100", message), 0);
    }
    EXPECT_EQ(message, "");
    ASSERT_EQ(keys.screens.size(), 1u);
    expect_golden("screen_short.txt", keys.screens[0]);
    EXPECT_EQ(keys.screens[0], show_screen({"100"}));
    EXPECT_FALSE(host_.viewport_open()) << "q closes the viewport";
}

// The edit control has the focus, and the display shows its caret inside
// the viewport.
TEST_F(ViewerSessionTest, FocusShownInTheViewport) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    std::uint32_t column = 0;
    std::uint32_t row = 0;
    bool had_cursor = false;
    bool focus_on_editor = false;
    FunctionKeys keys([&] {
        had_cursor = display.cursor(column, row);
        focus_on_editor = host_.editor() != WINDOW_NONE && query_focus() == host_.editor();
        return ViewerEvent::typed(U'q');
    });
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("101", message), 0);
    }
    EXPECT_TRUE(focus_on_editor);
    ASSERT_TRUE(had_cursor);
    // The viewport: columns 1..76, rows 2..17 of the help window.
    EXPECT_GE(column, 1u);
    EXPECT_LE(column, 76u);
    EXPECT_GE(row, 2u);
    EXPECT_LE(row, 17u);
}

// A long entry with an over-long line: both scroll bars, then the keys of
// less scroll it to the middle, to the end, back, sideways and back again.
TEST_F(ViewerSessionTest, LongEntryScrolledByKeys) {
    // The long line has 142 bytes; the viewport shows 75 columns of text.
    constexpr std::size_t SIDEWAYS = 70;
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, joined({
                                   {{ViewerKey::PAGE_DOWN},
                                    {'j'},
                                    {ViewerKey::DOWN},
                                    {'G'},
                                    {'g'},
                                    {ViewerKey::END},
                                    {ViewerKey::HOME}},
                                   repeated(ViewerKey::RIGHT, SIDEWAYS),
                                   repeated(ViewerKey::LEFT, SIDEWAYS),
                                   {{'b'}, {'q'}},
                               }));
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    // screens[i]: the screen when key i was asked for, after the keys before it.
    const std::vector<std::string>& screens = keys.screens;
    ASSERT_EQ(screens.size(), keys.keys_taken());
    ASSERT_EQ(screens.size(), 9 + 2 * SIDEWAYS);
    expect_golden("screen_long.txt", screens[0]);
    EXPECT_EQ(screens[0], show_screen({"200"}));
    EXPECT_NE(screens[1], screens[0]) << "PgDn scrolled";
    EXPECT_NE(screens[2], screens[1]) << "j scrolled";
    EXPECT_NE(screens[3], screens[2]) << "Down scrolled";
    expect_golden("screen_long_middle.txt", screens[3]);
    expect_golden("screen_long_end.txt", screens[4]);
    EXPECT_EQ(screens[5], screens[0]) << "g: the first page";
    EXPECT_EQ(screens[6], screens[4]) << "End: the last page";
    EXPECT_EQ(screens[7], screens[0]) << "Home: the first page";
    expect_golden("screen_long_right.txt", screens[7 + SIDEWAYS]);
    EXPECT_EQ(screens[7 + 2 * SIDEWAYS], screens[0]) << "Left as far as Right went";
    EXPECT_EQ(screens[8 + 2 * SIDEWAYS], screens[0]) << "b on the first page";
}

// A smaller terminal: the help window follows it, the viewport inside, and
// the client gets WN_SIZE, so the edit control and its scroll bars follow.
TEST_F(ViewerSessionTest, FollowsTheDisplaySize) {
    GridDisplay display(100, 30);
    ScriptedKeys keys(display, {ScriptStep::resize(50, 12), {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    ASSERT_EQ(keys.screens.size(), 2u);
    expect_golden("screen_long_100x30.txt", keys.screens[0]);
    expect_golden("screen_long_resized_50x12.txt", keys.screens[1]);
    EXPECT_EQ(keys.screens[0], show_screen({"--size", "98x26", "200"}));
    EXPECT_EQ(keys.screens[1], show_screen({"--size", "48x8", "200"}));
}

// --size caps the viewport; the help window still fills the display.
TEST_F(ViewerSessionTest, SizeCapsTheViewport) {
    GridDisplay display(100, 30);
    ScriptedKeys keys(display, {{'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, ViewportSize{40, 6});
        EXPECT_EQ(session.run("200", message), 0);
        EXPECT_EQ(host_.viewport_size().columns, 40u);
        EXPECT_EQ(host_.viewport_size().rows, 6u);
    }
    expect_golden("screen_long_capped_40x6.txt", keys.screens[0]);
}

// The module's message box is drawn on the display and holds the module's
// call until Enter, Space or Esc; other keys leave it open.
TEST_F(ViewerSessionTest, MessageBoxWaitsForTheReader) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{'q'}, {'j'}, {'\n'}, {'q'}});
    std::string message;
    platform_fail_next(FAULT_RESERVED_WORD_STORE);
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("101", message), 2);
    }
    EXPECT_EQ(message,
              "101: ZORMain answered 1: the viewport could not be set up (a message box said why)");
    EXPECT_EQ(keys.keys_taken(), 3u) << "the box took q and j, closed on Enter, and the "
                                        "refused viewport ended the session";
    ASSERT_EQ(keys.screens.size(), 3u);
    expect_golden("screen_message_box.txt", keys.screens[0]);
    EXPECT_EQ(keys.screens[1], keys.screens[0]);
    EXPECT_EQ(keys.screens[2], keys.screens[0]);
}

TEST_F(ViewerSessionTest, KeyNotFoundShowsAnEmptyViewport) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{ViewerKey::PAGE_DOWN}, {27}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("999", message), 1);
    }
    EXPECT_EQ(message, "");
    EXPECT_EQ(keys.keys_taken(), 2u) << "Esc closes";
    expect_golden("screen_not_found.txt", keys.screens[0]);
}

TEST_F(ViewerSessionTest, RefusedKeyEndsTheSessionAtOnce) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("1234567890123456", message), 2);
    }
    EXPECT_EQ(message, "1234567890123456: ZORMain answered 16: the key is longer than 15 bytes");
    EXPECT_EQ(keys.keys_taken(), 0u);
}

TEST_F(ViewerSessionTest, CtrlLRedraws) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{'L' & 0x1F}, {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("100", message), 0);
    }
    EXPECT_EQ(display.redraw_count(), 1);
    EXPECT_EQ(keys.screens[1], keys.screens[0]);
}

// Scrolling sideways one column at a time through wide characters: a wide
// character half out of view at either edge shows as a blank, and the caret
// and the scroll bar count cells, not bytes.
TEST_F(ViewerSessionTest, SidewaysThroughWideCharacters) {
    directory_.write("ERROR.TXT",
                     "600 sideways\r\n"
                     "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"
                     "abcdefghijklmnopq\r\n"
                     "xxxxxxxxxxxxxxxxxx\xe6\x97\xa5\xe6\x9c\xac\r\n"
                     "---------\r\n");
    constexpr std::size_t STEPS = 4;
    GridDisplay display(22, 8);  // a viewport of 20 by 4: 19 columns of text
    ScriptedKeys keys(display, joined({repeated(ViewerKey::RIGHT, STEPS), {{'q'}}}));
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("600", message), 0);
    }
    ASSERT_EQ(keys.screens.size(), STEPS + 1);
    std::string all;
    for (const std::string& screen : keys.screens) all += screen;
    expect_golden("screen_text_sideways_wide.txt", all);
    EXPECT_EQ(keys.screens[0], show_screen({"--size", "20x4", "600"}));
}

// The module's tone (a failed class registration, before it ends the
// process with status 1) reaches the display's bell through the presenter.
class BellOnStandardError : public GridDisplay {
public:
    using GridDisplay::GridDisplay;
    void bell() override { std::fputs("the terminal bell rang\n", stderr); }
};

TEST_F(ViewerSessionTest, RegistrationFailureRingsTheBell) {
    EXPECT_EXIT(
        {
            BellOnStandardError display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
            ScriptedKeys keys(display, {{'q'}});
            std::string message;
            platform_fail_next(FAULT_CLASS_REGISTRATION);
            ViewerSession session(host_, display, keys, std::nullopt);
            session.run("100", message);
        },
        ::testing::ExitedWithCode(1), "the terminal bell rang");
}

// The characters of UTF-8 text as a front end hands them over, decoded.
std::vector<ScriptStep> typed(const std::string& text) {
    std::vector<ScriptStep> steps;
    for (const text::DecodedChar& c : text::TextCodec::open("UTF-8").decode_characters(text))
        steps.push_back(c.code_point);
    return steps;
}

std::uint32_t top_line_of(const ViewportHost& host) { return host.editor_view().top_line; }

// What the viewer shows on the bottom line when key i is asked for.
std::string bottom_text(const ScriptedKeys& keys, std::size_t i) {
    const BottomLine& line = keys.bottoms.at(i);
    return (line.message ? "[" : "") + line.text + (line.message ? "]" : "") +
           (line.prompt ? "_" : "");
}

TEST_F(ViewerSessionTest, BottomLineShowsThePosition) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{'j'}, {'G'}, {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    // 41 lines, 15 rows of text (the horizontal bar takes the 16th).
    EXPECT_EQ(bottom_text(keys, 0), "200 in ERROR.TXT: lines 1-15/41 36%");
    EXPECT_EQ(bottom_text(keys, 1), "200 in ERROR.TXT: lines 2-16/41 39%");
    EXPECT_EQ(bottom_text(keys, 2), "200 in ERROR.TXT: lines 27-41/41 100% (END)");
}

// / and ?: the pattern typed on the bottom line, found in the edit control,
// shown as its selection; n and N repeat; what is not there is said so.
TEST_F(ViewerSessionTest, SearchesForwardAndBackward) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    std::vector<std::uint32_t> tops;
    std::vector<std::optional<std::uint32_t>> selections;
    ScriptedKeys keys(display, joined({
                                   typed("/Line 3"),  // 0..6: typing
                                   {{'\n'}},          // 7: Line 30, out of view: to the top
                                   {{'n'}},           // 8: Line 31, in view
                                   {{'N'}},           // 9: back to Line 30
                                   // 10..19: a new pattern, back from the first line shown
                                   typed("?etting 2"),
                                   {{'\n'}},
                                   {{'/'}, {'\n'}},  // 20, 21: empty: again, forward now
                                   typed("/nonesuch"),
                                   {{'\n'}},  // 22..31
                                   {{'q'}},   // 32
                               }));
    FunctionKeys watched([&] {
        tops.push_back(top_line_of(host_));
        selections.push_back(host_.editor_selection());
        return keys.next_event();
    });
    std::string message;
    {
        ViewerSession session(host_, display, watched, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    ASSERT_EQ(keys.keys_taken(), 33u);
    EXPECT_EQ(bottom_text(keys, 1), "/_");
    EXPECT_EQ(bottom_text(keys, 7), "/Line 3_");
    const std::string text = host_.editor_text();
    ASSERT_TRUE(text.empty()) << "the viewport is closed";

    // Offsets of the lines, from the file as the edit control holds it.
    const std::string entry = [&] {
        ProgramOptions options;
        options.directory = directory_.str();
        options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH"};
        return run_program(ERRTXT_PROGRAM, {"show", "--raw", "200"}, options).out;
    }();
    const auto at = [&](const std::string& what) {
        return static_cast<std::uint32_t>(entry.find(what));
    };
    EXPECT_EQ(selections[8], at("Line 30")) << "found";
    EXPECT_EQ(tops[8], 26u) << "brought to the top as far as the end lets it";
    EXPECT_EQ(bottom_text(keys, 8), "200 in ERROR.TXT: lines 27-41/41 100% (END)");
    EXPECT_EQ(selections[9], at("Line 31"));
    EXPECT_EQ(selections[10], at("Line 30"));
    EXPECT_EQ(bottom_text(keys, 19), "?etting 2_");
    EXPECT_EQ(selections[20], at("etting 25"));
    EXPECT_EQ(selections[22], at("etting 26")) << "the empty pattern: the last one, forward";
    EXPECT_EQ(bottom_text(keys, 32), "[Pattern not found]");
    EXPECT_EQ(selections[32], at("etting 26")) << "a failed search leaves the match";
}

// Editing the pattern: Backspace, Ctrl-U, Esc cancels, a Backspace past the
// start gives up; n before any search says so.
TEST_F(ViewerSessionTest, PatternEditing) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, joined({
                                   {{'n'}},  // 0
                                   typed("/abc"),
                                   {{ViewerKey::BACKSPACE}},  // 1..5
                                   {{'U' & 0x1F}},
                                   typed("Line 05"),
                                   {{27}},          // 6..14
                                   {{'/'}, {127}},  // 15, 16
                                   typed("/Line 0"),
                                   {{127}},
                                   typed("07\n"),  // 17..27
                                   {{'q'}},        // 28
                               }));
    std::string message;
    std::optional<std::uint32_t> selection_after_cancel;
    FunctionKeys watched([&] {
        if (keys.keys_taken() == 17) selection_after_cancel = host_.editor_selection();
        return keys.next_event();
    });
    {
        ViewerSession session(host_, display, watched, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
        EXPECT_EQ(host_.editor_selection().has_value(), false) << "closed";
    }
    EXPECT_EQ(bottom_text(keys, 1), "[No previous pattern]");
    EXPECT_EQ(bottom_text(keys, 5), "/abc_");
    EXPECT_EQ(bottom_text(keys, 6), "/ab_");
    EXPECT_EQ(bottom_text(keys, 7), "/_");
    EXPECT_EQ(bottom_text(keys, 14), "/Line 05_");
    EXPECT_EQ(bottom_text(keys, 15), "200 in ERROR.TXT: lines 1-15/41 36%") << "Esc cancelled";
    EXPECT_FALSE(selection_after_cancel.has_value());
    EXPECT_EQ(bottom_text(keys, 17), "200 in ERROR.TXT: lines 1-15/41 36%")
        << "Backspace past the start";
    EXPECT_EQ(bottom_text(keys, 24), "/Line 0_");
    EXPECT_EQ(bottom_text(keys, 25), "/Line _");
    EXPECT_EQ(bottom_text(keys, 28), "200 in ERROR.TXT: lines 1-15/41 36%")
        << "Line 07 found in view";
    EXPECT_EQ(keys.keys_taken(), 29u);
}

// The selection is painted highlighted on the surface.
TEST_F(ViewerSessionTest, MatchIsHighlighted) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    std::string highlighted;
    FunctionKeys keys([&, script = typed("/configuration\nq"), next = std::size_t{0}]() mutable {
        if (next == script.size() - 1) {
            const ScreenPicture picture = picture_current_surface();
            for (const PicturedCell& cell : picture.cells)
                if (cell.reverse) highlighted += cell.text;
        }
        return script[next++].event;
    });
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    // The title's reverse cells, then the match.
    EXPECT_EQ(highlighted, " Error Text Retrieval configuration");
}

// The help at 60 by 15, where it does not fit: it scrolls with the keys of
// the text, to its last line; other keys ring the bell; q closes it alone.
TEST_F(ViewerSessionTest, HelpScreenScrolls) {
    GridDisplay display(60, 15);
    ScriptedKeys keys(display, {{'h'}, {'j'}, {'G'}, {'x'}, {'q'}, {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("100", message), 0);
    }
    ASSERT_EQ(keys.screens.size(), 6u);
    const auto row = [&](std::size_t screen, std::size_t index) {
        const std::string& text = keys.screens.at(screen);
        std::size_t start = 0;
        for (std::size_t i = 0; i < index; ++i) start = text.find('\n', start) + 1;
        return text.substr(start, text.find('\n', start) - start);
    };
    EXPECT_EQ(row(1, 0).rfind("errtxt view: keys, as in less", 0), 0u) << keys.screens[1];
    EXPECT_EQ(bottom_text(keys, 1).rfind("[HELP lines 1-14/", 0), 0u) << bottom_text(keys, 1);
    EXPECT_EQ(row(2, 0), row(1, 1)) << "j: a line down";
    EXPECT_NE(keys.screens[3].find("q  Q  Esc  Ctrl-C"), std::string::npos) << keys.screens[3];
    EXPECT_NE(bottom_text(keys, 3).find("(END) -- q closes]"), std::string::npos);
    EXPECT_EQ(display.bell_count(), 1) << "x";
    EXPECT_EQ(keys.screens[5], keys.screens[0]) << "q closed the help, nothing else";
}

// The help's lines fit any width, and wrapping loses no word.
TEST(HelpScreen, FitsAnyWidth) {
    const auto words = [](const std::vector<std::string>& lines) {
        std::vector<std::string> all;
        for (const std::string& line : lines) {
            std::size_t start = line.find_first_not_of(' ');
            while (start != std::string::npos) {
                const std::size_t end = line.find(' ', start);
                all.push_back(line.substr(start, end - start));
                start = line.find_first_not_of(' ', end);
            }
        }
        return all;
    };
    const std::vector<std::string> wide = help_lines(1000);
    for (const std::string& line : wide) EXPECT_LE(line.size(), 78u) << line;
    EXPECT_EQ(help_lines(78), wide) << "an 80-column terminal shows every line whole";
    for (const std::uint32_t columns : {60u, 40u, 24u}) {
        const std::vector<std::string> lines = help_lines(columns);
        for (const std::string& line : lines) EXPECT_LE(line.size(), columns) << line;
        EXPECT_EQ(words(lines), words(wide)) << columns << " columns";
    }
}

// d and u half a page, a count before a line move, g and G to a line, the
// wheel three lines.
TEST_F(ViewerSessionTest, HalfPagesCountsAndTheWheel) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    std::vector<std::uint32_t> tops;
    ScriptedKeys keys(display, {{'d'},
                                {'D' & 0x1F},
                                {'u'},
                                {'U' & 0x1F},
                                {'5'},
                                {'j'},
                                {'1'},
                                {'2'},
                                {'k'},
                                {'2'},
                                {'0'},
                                {'g'},
                                {'1'},
                                {'G'},
                                {ViewerKey::WHEEL_DOWN},
                                {ViewerKey::WHEEL_UP},
                                {'4'},
                                {'d'},
                                {'d'},
                                {'q'}});
    FunctionKeys watched([&] {
        tops.push_back(top_line_of(host_));
        return keys.next_event();
    });
    std::string message;
    {
        ViewerSession session(host_, display, watched, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    // 15 rows: half a page is 7 lines.
    const std::vector<std::uint32_t> expected = {0, 7, 14, 7,  0, 0, 5, 5, 5, 0,
                                                 0, 0, 19, 19, 0, 3, 0, 0, 4, 8};
    EXPECT_EQ(tops, expected);
    EXPECT_EQ(display.bell_count(), 0);
}

// Only q, a lone Esc and Ctrl-C close; an Alt-key or an unknown sequence
// rings the bell and the viewer stays.
TEST_F(ViewerSessionTest, StrayKeysRingTheBell) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{ViewerEvent::of(ViewerEvent::Kind::UNKNOWN)},
                                {'x'},
                                {ViewerEvent::of(ViewerEvent::Kind::UNKNOWN)},
                                {ViewerEvent::of(ViewerEvent::Kind::IGNORED)},
                                {'C' & 0x1F},
                                {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("100", message), 0);
    }
    EXPECT_EQ(keys.keys_taken(), 5u) << "Ctrl-C closed";
    EXPECT_EQ(display.bell_count(), 3) << "a click does nothing";
    EXPECT_EQ(keys.screens[4], keys.screens[0]);
}

TEST_F(ViewerSessionTest, NotFoundSentenceOnTheBottomLine) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    ScriptedKeys keys(display, {{'j'}, {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt,
                              [](const std::string& key, const ViewportHost& host) {
                                  return "no " + key + " in " + host.found_file();
                              });
        EXPECT_EQ(session.run("999", message), 1);
    }
    EXPECT_EQ(bottom_text(keys, 0), "[no 999 in ERROR.TXT]");
    EXPECT_EQ(bottom_text(keys, 1), "[no 999 in ERROR.TXT]");
    expect_golden("screen_not_found.txt", keys.screens[0]);
}

// N% and Np bring the line N percent into the text to the top; without a
// count the first line; the wheel sideways moves three columns.
TEST_F(ViewerSessionTest, PercentJumpsAndTheWheelSideways) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    std::vector<std::uint32_t> tops;
    std::vector<std::string> screens;
    ScriptedKeys keys(display, {{'5'},
                                {'0'},
                                {'%'},
                                {'%'},
                                {'2'},
                                {'5'},
                                {'p'},
                                {'1'},
                                {'0'},
                                {'0'},
                                {'%'},
                                {ViewerKey::WHEEL_RIGHT},
                                {ViewerKey::WHEEL_LEFT},
                                {'q'}});
    FunctionKeys watched([&] {
        tops.push_back(top_line_of(host_));
        return keys.next_event();
    });
    std::string message;
    {
        ViewerSession session(host_, display, watched, std::nullopt);
        EXPECT_EQ(session.run("200", message), 0);
    }
    // 41 lines: 50% is line 20, 25% line 10; 100% the last page (top 26).
    const std::vector<std::uint32_t> expected = {0, 0, 0, 19, 0, 0, 0, 9, 9, 9, 9, 26, 26, 26};
    EXPECT_EQ(tops, expected);
    ASSERT_EQ(keys.screens.size(), 14u);
    EXPECT_NE(keys.screens[12], keys.screens[11]) << "the wheel moved the text sideways";
    EXPECT_EQ(keys.screens[13], keys.screens[11]) << "and back";
    EXPECT_EQ(display.bell_count(), 0);
}

struct SessionSearchCase {
    const char* name;
    const char* encoding;  // the display encoding the text is drawn in
    std::string body;      // the entry's lines after its title line "700 search"
    std::vector<ScriptStep> script;
    std::string selected;  // the bytes of the match shown, "" for none
    std::string bottom;    // the bottom line after the script
};

std::vector<ScriptStep> then(std::vector<ScriptStep> first, const std::vector<ScriptStep>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// A search as the reader makes it: typed on the bottom line (any character
// the terminal decodes), matched on the text as drawn, the match selected.
TEST_F(ViewerSessionTest, SearchCases) {
    // The editor holds the lines with LF alone: 15 bytes for "700 search", a, b.
    const std::string grosse =
        "Gr\xc3\xb6\xc3\x9f"
        "e";
    const SessionSearchCase cases[] = {
        {"beyond ASCII", "UTF-8", "Ma\xc3\x9f und " + grosse + "\r\nx", typed("/" + grosse + "\n"),
         grosse, "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"CJK", "UTF-8", "\xe6\x97\xa5\xe6\x9c\xac\r\nx", typed("/\xe6\x9c\xac\n"), "\xe6\x9c\xac",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        // Forward from the top: the first line is searched too.
        {"the first line at the top", "UTF-8", "a\r\nb", typed("/700\n"), "700",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"tilde", "UTF-8", "home ~/x\r\nb", typed("/~\n"), "~",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"SHIFT_JIS second byte", "SHIFT_JIS", "\x95\x5c\r\nx", typed("/\\\n"), "",
         "[Pattern not found]"},
        {"SHIFT_JIS character", "SHIFT_JIS", "a\x95\x5c\r\nx", typed("/\xe8\xa1\xa8\n"), "\x95\x5c",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"case significant", "UTF-8", "Paper paper\r\nx", typed("/paper\n"), "paper",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"-i: lower case ignores case", "UTF-8", "Paper paper\r\nx", typed("-i/paper\n"), "Paper",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"-i: a capital counts", "UTF-8", "pAPER Paper\r\nx", typed("-i/Paper\n"), "Paper",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"-I: always ignored", "UTF-8", "pAPER Paper\r\nx", typed("-I/Paper\n"), "pAPER",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"-i twice: case counts again", "UTF-8", "Paper paper\r\nx", typed("-i-i/paper\n"), "paper",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"-i says so", "UTF-8", "a\r\nb", typed("-i"), "",
         "[Searches ignore case unless the pattern has capitals]"},
        {"no such option", "UTF-8", "a\r\nb", typed("-x"), "", "[There is no -x option (-i, -I)]"},
        {"not found", "UTF-8", "a\r\nb", typed("/nonesuch\n"), "", "[Pattern not found]"},
        {"history: Up takes the last pattern", "UTF-8", "ab ab\r\nx",
         then(typed("/ab\n/x"), {{ViewerKey::UP}, {'\n'}}), "ab",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"history: Down back to what was typed", "UTF-8", "ab ab\r\nx",
         then(typed("/ab\n/x"), {{ViewerKey::UP}, {ViewerKey::DOWN}, {'\n'}}), "x",
         "700 in ERROR.TXT: lines 1-3/3 100% (END)"},
        {"=: where the reader is", "UTF-8", "a\r\nb", typed("="), "",
         "[700 in ERROR.TXT: lines 1-3/3, column 1, byte 15/15 100%]"},
    };
    for (const SessionSearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        directory_.write("ERROR.TXT", "700 search\r\n" + c.body + "\r\n---------\r\n");
        host_.set_encoding(c.encoding);
        GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
        std::vector<ScriptStep> script = c.script;
        script.push_back({'q'});
        ScriptedKeys keys(display, script);
        std::string selected;
        FunctionKeys watched([&] {
            if (keys.keys_taken() + 1 == script.size()) {
                std::uint32_t first = 0;
                std::uint32_t end = 0;
                edit_query_selection(host_.editor(), &first, &end);
                selected = host_.editor_text().substr(first, end - first);
            }
            return keys.next_event();
        });
        std::string message;
        {
            ViewerSession session(host_, display, watched, std::nullopt);
            EXPECT_EQ(session.run("700", message), 0);
        }
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(bottom_text(keys, script.size() - 1), c.bottom);
    }
}

// Every match in view is painted as a match, the current one (the
// selection) distinct; n moves the current one.
TEST_F(ViewerSessionTest, EveryMatchHighlighted) {
    directory_.write("ERROR.TXT", "700 search\r\nab ab\r\nxab\r\n---------\r\n");
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    std::vector<std::string> marks;  // per event: the text row cells, ^ current, ~ other match
    const std::vector<ScriptStep> script = then(typed("/ab\nn"), {{'q'}});
    ScriptedKeys keys(display, script);
    FunctionKeys watched([&] {
        const ScreenPicture picture = picture_current_surface();
        std::string shown;
        // The viewport's first two text rows: rows 3 and 4 of the surface.
        for (std::uint32_t row = 3; row <= 4; ++row)
            for (std::uint32_t column = 1; column <= 5; ++column) {
                const PicturedCell& cell = picture.at(column, row);
                shown += cell.reverse ? '^' : cell.match ? '~' : '.';
            }
        marks.push_back(shown);
        return keys.next_event();
    });
    std::string message;
    {
        ViewerSession session(host_, display, watched, std::nullopt);
        EXPECT_EQ(session.run("700", message), 0);
    }
    ASSERT_EQ(marks.size(), script.size());
    EXPECT_EQ(marks[0], "..........");
    EXPECT_EQ(marks[4], "^^.~~.~~..") << "after the search";
    EXPECT_EQ(marks[5], "~~.^^.~~..") << "after n";
}

// A display too small for the frame says so, and what it needs; the keys
// still work, and a resize that makes room brings the frame back.
TEST_F(ViewerSessionTest, TooSmallDisplaySaysSo) {
    GridDisplay display(11, 8);
    ScriptedKeys keys(display, {{'j'}, ScriptStep::resize(78, 20), {'q'}});
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("100", message), 0);
    }
    ASSERT_EQ(keys.screens.size(), 3u);
    EXPECT_EQ(keys.screens[0],
              "The        \n"
              "terminal   \n"
              "(11x8) is  \n"
              "too small; \n"
              "errtxt view\n"
              "needs 12x7.\n"
              "q closes.  \n"
              "           \n");
    EXPECT_EQ(keys.screens[1], keys.screens[0]);
    EXPECT_EQ(bottom_text(keys, 1), "100 in ERROR.TXT: lines 1-3/3 100% (END)")
        << "the bottom line stays";
    expect_golden("screen_short.txt", keys.screens[2]);
}

}  // namespace

// The mouse goes through the session to the window system: a drag over the
// entry's first cells selects them, a double click a word, and the display
// shows the selection; while a pattern is typed the mouse changes nothing
// and rings no bell.
TEST_F(ViewerSessionTest, MouseSelectsInTheEditControl) {
    GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
    const auto mouse = [](MouseInput::Action action, std::int32_t column, std::int32_t row,
                          std::uint8_t clicks = 1) {
        MouseInput input;
        input.action = action;
        input.column = column;
        input.row = row;
        input.clicks = clicks;
        input.held = action == MouseInput::Action::MOVE;
        return ScriptStep(ViewerEvent::pointer(input));
    };
    using Action = MouseInput::Action;
    // The entry's text starts at column 1 of row 2, inside the help window's
    // border and below its page text.
    const std::vector<ScriptStep> script{mouse(Action::PRESS, 1, 2),
                                         mouse(Action::MOVE, 2, 2),
                                         mouse(Action::MOVE, 3, 2),
                                         mouse(Action::RELEASE, 3, 2),
                                         ScriptStep(U'/'),
                                         mouse(Action::PRESS, 6, 2, 2),
                                         mouse(Action::RELEASE, 6, 2),
                                         ScriptStep(27),
                                         mouse(Action::PRESS, 6, 2, 2),
                                         mouse(Action::RELEASE, 6, 2),
                                         ScriptStep(U'q')};
    std::vector<std::string> selected;
    std::vector<std::string> highlighted;
    std::size_t next = 0;
    FunctionKeys keys([&]() {
        const std::string text = host_.editor_text();
        std::uint32_t first = 0;
        std::uint32_t end = 0;
        edit_query_selection(host_.editor(), &first, &end);
        selected.push_back(text.substr(first, end - first));
        std::string reverse;
        for (const PicturedCell& cell : picture_current_surface().cells)
            if (cell.reverse) reverse += cell.text;
        highlighted.push_back(reverse);
        return next < script.size() ? script[next++].event
                                    : ViewerEvent::of(ViewerEvent::Kind::END);
    });
    std::string message;
    {
        ViewerSession session(host_, display, keys, std::nullopt);
        EXPECT_EQ(session.run("100", message), 0);
    }
    ASSERT_EQ(selected.size(), script.size());
    EXPECT_EQ(selected[4], "100") << "the drag selected its three cells";
    EXPECT_EQ(highlighted[4], " Error Text Retrieval 100") << "the title, then the selection";
    EXPECT_EQ(selected[7], "100") << "the double click while typing a pattern did nothing";
    EXPECT_EQ(selected[10], "Printer");
    EXPECT_EQ(display.bell_count(), 0);
}

// A selection the mouse made is copied with y or Ctrl-C, as the text is
// drawn, and the bottom line says so; once a search has replaced it, y is a
// line up and Ctrl-C closes again, as in less. A display that cannot copy
// says why, and the keys still copy nothing else.
TEST_F(ViewerSessionTest, MouseSelectionIsCopiedWithYOrCtrlC) {
    const auto mouse = [](MouseInput::Action action, std::int32_t column) {
        MouseInput input;
        input.action = action;
        input.column = column;
        input.row = 2;
        input.held = action == MouseInput::Action::MOVE;
        return ScriptStep(ViewerEvent::pointer(input));
    };
    using Action = MouseInput::Action;
    const char32_t ctrl_c = 3;
    const std::vector<ScriptStep> drag{mouse(Action::PRESS, 1), mouse(Action::MOVE, 2),
                                       mouse(Action::MOVE, 3), mouse(Action::RELEASE, 3)};
    {
        GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
        ScriptedKeys keys(
            display,
            joined({drag, {U'y', ctrl_c, U'/', U'o', U'u', U't', U'\n', U'y', ctrl_c, U'j'}}));
        std::string message;
        {
            ViewerSession session(host_, display, keys, std::nullopt);
            EXPECT_EQ(session.run("100", message), 0);
        }
        EXPECT_EQ(display.copies(), (std::vector<std::string>{"100", "100"}));
        ASSERT_GE(keys.bottoms.size(), 6u);
        EXPECT_EQ(keys.bottoms[5].text, "Copied 3 characters to the clipboard");
        EXPECT_TRUE(keys.bottoms[5].message);
        EXPECT_EQ(keys.keys_taken(), drag.size() + 9) << "Ctrl-C after the search closed";
        EXPECT_EQ(display.bell_count(), 0);
    }
    {
        GridDisplay display(DEFAULT_SURFACE_COLUMNS, DEFAULT_SURFACE_ROWS);
        display.refuse_copies("The terminal takes no copy");
        ScriptedKeys keys(display, joined({drag, {U'y', U'q'}}));
        std::string message;
        {
            ViewerSession session(host_, display, keys, std::nullopt);
            EXPECT_EQ(session.run("100", message), 0);
        }
        EXPECT_TRUE(display.copies().empty());
        ASSERT_GE(keys.bottoms.size(), 6u);
        EXPECT_EQ(keys.bottoms[5].text, "The terminal takes no copy");
        EXPECT_EQ(keys.screens[5], keys.screens[4]) << "y did not move the text";
    }
}
