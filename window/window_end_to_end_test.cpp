// errtxt view --window end to end, on a virtual X server of the test's own:
// the window opens with its title and draws the entry, the keys and the
// wheel scroll it, a resize lays it out again, the find bar finds and the
// selection is copied to the clipboard and the primary selection (read back
// with xclip while the window is open), zoom changes the cells, and Esc
// closes it with the status of errtxt show, its size kept for the next
// window. Each runs at a scale of 1 and of 2 (GDK_SCALE).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"
#include "window/end_to_end_entries.h"
#include "window/xvfb_viewer.h"

namespace {

class WindowEndToEnd : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<XvfbServer>(); }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_FALSE(server_->display().empty()) << server_->failure();
        file_ = files_.write("ERROR.TXT", end_to_end_error_file());
        // A caret that does not blink (it fades in GTK 4): the pictures
        // settle while the find bar is open.
        files_.write("config/gtk-4.0/settings.ini", "[Settings]\ngtk-cursor-blink=false\n");
    }

    int scale() const { return GetParam(); }

    std::unique_ptr<ViewerWindow> open(const std::string& key) {
        auto window = std::make_unique<ViewerWindow>(
            ERRTXT_PROGRAM, std::vector<std::string>{"view", "--window", "--file", file_, key},
            server_->display(),
            Environment{{"XDG_STATE_HOME", files_.str() + "/state"},
                        {"XDG_CONFIG_HOME", files_.str() + "/config"},
                        {"GDK_SCALE", std::to_string(scale())},
                        {"HOME", files_.str()}});
        EXPECT_TRUE(window->find_window("Error Text Retrieval - " + key)) << window->output();
        return window;
    }

    // What errtxt show prints for `key`: the text as decoded for display.
    std::string shown_text(const std::string& key) const {
        return run_program(ERRTXT_PROGRAM, {"show", "--file", file_, key}).out;
    }

    static std::unique_ptr<XvfbServer> server_;
    TempDirectory files_;
    std::string file_;
};

std::unique_ptr<XvfbServer> WindowEndToEnd::server_;

TEST_P(WindowEndToEnd, KeysAndWheelScrollResizeLaysOutEscCloses) {
    const auto window = open("500");
    const WindowPixels top =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    ASSERT_GT(top.colours(), 2u) << "the window shows no text";

    window->keys({"Down", "Down", "Down"});
    const WindowPixels three_down = window->pixels_when(differs_from(top));
    EXPECT_NE(three_down, top) << "Down does not scroll";
    window->keys({"Home"});
    EXPECT_EQ(window->pixels_when(equals(top)), top) << "Home does not go back to the top";

    // A notch of the wheel moves three lines.
    window->click(5, 1);
    EXPECT_EQ(window->pixels_when(equals(three_down)), three_down);
    window->click(4, 1);
    EXPECT_EQ(window->pixels_when(equals(top)), top);

    // Shift and the wheel go sideways, three columns a notch.
    window->keys({"Right", "Right", "Right"});
    const WindowPixels three_right = window->pixels_when(differs_from(top));
    EXPECT_NE(three_right, top) << "Right does not scroll sideways";
    window->keys({"Left", "Left", "Left"});
    EXPECT_EQ(window->pixels_when(equals(top)), top);
    window->click(5, 1, "shift");
    EXPECT_EQ(window->pixels_when(equals(three_right)), three_right);
    window->click(7, 1);
    window->click(6, 2);
    EXPECT_EQ(window->pixels_when(equals(top)), top) << "the sideways wheel does not go back";

    // PageDown, Ctrl+End and Ctrl+Home.
    window->keys({"Next"});
    const WindowPixels page = window->pixels_when(differs_from(top));
    EXPECT_NE(page, top);
    window->keys({"ctrl+End"});
    const WindowPixels end = window->pixels_when(differs_from(page));
    EXPECT_NE(end, page);
    window->keys({"End"});
    EXPECT_EQ(window->pixels_when(equals(end)), end);
    window->keys({"ctrl+Home"});
    EXPECT_EQ(window->pixels_when(equals(top)), top);

    // A bigger window: the help window fills it.
    const int width = 800 * scale();
    const int height = 500 * scale();
    window->resize(width, height);
    const WindowPixels bigger = window->pixels_when(
        [&](const WindowPixels& p) { return p.width == width && p.height == height; });
    EXPECT_EQ(bigger.width, width);
    EXPECT_EQ(bigger.height, height);
    // Its text reaches the lower half of the bigger window: laid out again,
    // not drawn at the old size.
    const std::uint32_t room = bigger.at(bigger.width - 1, bigger.height - 1);
    bool lower_ink = false;
    for (int y = top.height; y < bigger.height - 40 * scale(); ++y)
        for (int x = 0; x < bigger.width / 2; ++x) lower_ink |= bigger.at(x, y) != room;
    EXPECT_TRUE(lower_ink) << "the layout did not follow the window's size";

    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
    // Kept in logical pixels for the next window.
    EXPECT_EQ(files_.read("state/errtxt/window-size"), "800x500\n");
    const auto again = open("500");
    const WindowPixels reopened = again->settled_pixels();
    EXPECT_EQ(reopened.width, width);
    EXPECT_EQ(reopened.height, height);
    again->keys({"ctrl+w"});
    EXPECT_EQ(again->wait(), 0) << again->output();
}

TEST_P(WindowEndToEnd, FindBarSelectAllAndCopy) {
    const auto window = open("501");
    const WindowPixels start =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });

    window->keys({"ctrl+f"});
    window->type("paper");
    window->keys({"Return"});
    window->pixels_when(differs_from(start));
    // Both matches are shown: the current one selected, the other one
    // highlighted, while the bar is open.
    EXPECT_TRUE(has_match_colour(window->settled_pixels()));
    window->keys({"Escape"});  // the find bar closes, the window stays
    EXPECT_FALSE(has_match_colour(
        window->pixels_when([](const WindowPixels& p) { return !has_match_colour(p); })));
    window->keys({"ctrl+c"});
    EXPECT_EQ(window->selection("clipboard"), "paper");
    EXPECT_EQ(window->selection("primary"), "paper");
    const WindowPixels found = window->settled_pixels();

    // F3 goes on to the next match, Shift+F3 back to this one.
    window->keys({"F3"});
    const WindowPixels next = window->pixels_when(differs_from(found));
    EXPECT_NE(next, found) << "F3 did not move to the next match";
    window->keys({"shift+F3"});
    EXPECT_EQ(window->pixels_when(equals(found)), found);

    // A word that is not there: nothing selected changes.
    window->keys({"ctrl+f", "ctrl+a"});
    window->type("absent");
    window->keys({"Return", "Escape", "ctrl+c"});
    EXPECT_EQ(window->selection("clipboard"), "paper");

    window->keys({"ctrl+a", "ctrl+c"});
    EXPECT_EQ(window->selection("clipboard"), shown_text("501"));

    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

// The mouse selects as in a desktop text view: a drag the cells it passes,
// a double click a word, a triple click a line; each becomes the primary
// selection at once, and Ctrl+C or y copies it to the clipboard.
TEST_P(WindowEndToEnd, MouseSelectsAndTheSelectionIsCopied) {
    const auto window = open("501");
    const WindowPixels start =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    // A new window has the default size in cells: the help window of 78 by
    // 20 cells, so the window's pixels give the size of a cell.
    const int cell_width = start.width / 78;
    const int cell_height = start.height / 20;
    const auto x = [&](int column) { return column * cell_width + cell_width / 2; };
    const auto y = [&](int row) { return row * cell_height + cell_height / 2; };
    // The entry's text begins at column 1 of row 2: "501 A short entry",
    // then "   Find the word paper here, and paper again."
    window->click_at(x(19), y(3), 2);
    EXPECT_NE(window->pixels_when(differs_from(start)), start) << "the word is highlighted";
    EXPECT_EQ(window->selection("primary"), "paper");
    window->click_at(x(5), y(3), 3);
    window->settled_pixels();
    EXPECT_EQ(window->selection("primary"), "   Find the word paper here, and paper again.\n");
    // y copies the mouse's selection too, as in the terminal.
    window->keys({"y"});
    window->settled_pixels();
    EXPECT_EQ(window->selection("clipboard"), "   Find the word paper here, and paper again.\n");
    window->drag(x(1), y(2), x(3), y(2));
    window->settled_pixels();
    EXPECT_EQ(window->selection("primary"), "501");
    window->keys({"ctrl+c"});
    EXPECT_EQ(window->selection("clipboard"), "501");
    window->keys({"q"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

TEST_P(WindowEndToEnd, ZoomChangesTheCellsAndCtrlZeroRestoresThem) {
    const auto window = open("500");
    const WindowPixels normal =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    window->keys({"ctrl+plus"});
    const WindowPixels larger = window->pixels_when(differs_from(normal));
    EXPECT_NE(larger, normal);
    window->keys({"ctrl+minus", "ctrl+minus"});
    const WindowPixels smaller = window->pixels_when(differs_from(larger));
    EXPECT_NE(smaller, normal);
    window->keys({"ctrl+0"});
    EXPECT_EQ(window->pixels_when(equals(normal)), normal);
    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

// The entry's first rows as the screen shows them, compared with a golden
// picture (window/testdata/, fonts-dejavu-core, fonts-noto-cjk and
// fonts-noto-color-emoji pinned by the test set; ERRTXT_UPDATE_GOLDEN=1
// writes it anew): the baseline, the wide characters over their two cells,
// the mark on its base, the emoji in colour, at each scale.
TEST_P(WindowEndToEnd, ScriptsAsTheGoldenPictureShowsThem) {
    const auto window = open("502");
    const WindowPixels shown =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    const int cell_width = shown.width / 78;
    const int cell_height = shown.height / 20;
    // Columns 0 to 23 of rows 2 and 3: the entry's two lines.
    const WindowPixels crop = shown.crop(0, 2 * cell_height, 24 * cell_width, 2 * cell_height);
    const std::string name = "window_502_x" + std::to_string(scale()) + ".png";
    const std::string golden = std::string(ERRTXT_SOURCE_DIR) + "/window/testdata/" + name;
    const char* update = std::getenv("ERRTXT_UPDATE_GOLDEN");
    if (update != nullptr && update[0] != '\0') {
        ASSERT_TRUE(crop.save_png(golden));
    } else {
        const std::optional<WindowPixels> expected = WindowPixels::load_png(golden);
        ASSERT_TRUE(expected) << "no golden picture " << golden
                              << " (run with ERRTXT_UPDATE_GOLDEN=1 to write it)";
        EXPECT_EQ(crop, *expected) << "the window draws otherwise than " << golden;
        if (!(crop == *expected) && crop.save_png("/tmp/" + name))
            ADD_FAILURE() << "what it draws: /tmp/" << name;
    }
    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

TEST_P(WindowEndToEnd, AKeyWithoutAnEntryShowsTheWindowAndEndsWithOne) {
    const auto window = open("999");
    window->settled_pixels();
    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 1) << window->output();
}

INSTANTIATE_TEST_SUITE_P(Scale, WindowEndToEnd, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "x" + std::to_string(info.param);
                         });

// A sanitizer build: the toolkit's caches are no leak (window/xvfb_viewer.cpp).
const std::pair<std::string, std::string> NO_LEAK_CHECK{"ASAN_OPTIONS", "detect_leaks=0"};

TEST(WindowWithoutDisplay, SaysWhyAndEndsWithTwo) {
    ProgramOptions options;
    options.set_env = {NO_LEAK_CHECK};
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    const ProgramRun run = run_program(ERRTXT_PROGRAM, {"view", "--window", "100"}, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "errtxt: view --window needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is "
              "set\n");
    options.set_env = {NO_LEAK_CHECK, {"DISPLAY", ":7999"}};
    const ProgramRun unreachable =
        run_program(ERRTXT_PROGRAM, {"view", "--window", "100"}, options);
    EXPECT_EQ(unreachable.status, 2);
    EXPECT_EQ(unreachable.err, "errtxt: view --window cannot open the display (DISPLAY=:7999)\n");
}

TEST(WindowFrontEndChoice, TheEnvironmentNamesTerminalOrWindow) {
    ProgramOptions options;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.set_env = {NO_LEAK_CHECK, {"ERRTXT_FRONT_END", "window"}};
    const ProgramRun window = run_program(ERRTXT_PROGRAM, {"view", "100"}, options);
    EXPECT_EQ(window.status, 2);
    EXPECT_NE(window.err.find("view --window needs a desktop"), std::string::npos) << window.err;
    options.set_env = {NO_LEAK_CHECK, {"ERRTXT_FRONT_END", "paper"}};
    const ProgramRun wrong = run_program(ERRTXT_PROGRAM, {"view", "100"}, options);
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "errtxt: ERRTXT_FRONT_END is 'paper'; it names terminal or window\n");
}

}  // namespace
