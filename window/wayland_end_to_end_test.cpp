// errtxt view --window end to end on Wayland, on a headless compositor of
// the test's own (window/sway_viewer.h): the window opens with its title and
// draws the entry, the keys scroll it, the compositor's resize lays it out
// again, the find bar finds (in UTF-8, code page 437 and SHIFT_JIS, whole
// characters only), the selection is copied to the clipboard and the primary
// selection (read back with wl-paste while the window is open), Esc, Ctrl+W
// and the compositor close it with the status of errtxt show, its size kept
// for the next window. Each runs on an output at a scale of 1 and of 2.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"
#include "window/end_to_end_entries.h"
#include "window/sway_viewer.h"

namespace {

class WaylandEndToEnd : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        server_ = std::make_unique<SwayServer>(scale());
        // Only a compositor that cannot start on this machine is a reason
        // to skip; everything after it is tested.
        if (!server_->running())
            GTEST_SKIP() << "no headless Wayland compositor: " << server_->failure();
        file_ = files_.write("ERROR.TXT", end_to_end_error_file());
        // A caret that does not blink: the pictures settle while the find
        // bar is open.
        files_.write("config/gtk-4.0/settings.ini", "[Settings]\ngtk-cursor-blink=false\n");
    }

    int scale() const { return GetParam(); }

    std::unique_ptr<SwayViewerWindow> open(const std::string& key,
                                           const std::string& encoding = "auto") {
        auto window = std::make_unique<SwayViewerWindow>(
            ERRTXT_PROGRAM,
            std::vector<std::string>{"view", "--window", "--encoding", encoding, "--file", file_,
                                     key},
            *server_,
            Environment{{"XDG_STATE_HOME", files_.str() + "/state"},
                        {"XDG_CONFIG_HOME", files_.str() + "/config"},
                        {"HOME", files_.str()}});
        EXPECT_TRUE(window->find_window("Error Text Retrieval - " + key)) << window->output();
        return window;
    }

    std::string shown_text(const std::string& key) const {
        return run_program(ERRTXT_PROGRAM, {"show", "--file", file_, key}).out;
    }

    std::unique_ptr<SwayServer> server_;
    TempDirectory files_;
    std::string file_;
};

TEST_P(WaylandEndToEnd, KeysScrollResizeLaysOutEscCloses) {
    const auto window = open("500");
    const WindowPixels top =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    ASSERT_GT(top.colours(), 2u) << "the window shows no text";
    // The window is drawn at the output's scale.
    const std::optional<WindowPlace> place = window->place();
    ASSERT_TRUE(place);
    EXPECT_EQ(top.width, place->width * scale());

    window->keys({"Down", "Down", "Down"});
    const WindowPixels three_down = window->pixels_when(differs_from(top));
    EXPECT_NE(three_down, top) << "Down does not scroll";
    window->keys({"Home"});
    EXPECT_EQ(window->pixels_when(equals(top)), top) << "Home does not go back to the top";
    window->keys({"j", "j", "j"});
    EXPECT_EQ(window->pixels_when(equals(three_down)), three_down) << "j is not Down";
    window->keys({"g"});
    EXPECT_EQ(window->pixels_when(equals(top)), top);

    window->keys({"Right", "Right", "Right"});
    const WindowPixels three_right = window->pixels_when(differs_from(top));
    EXPECT_NE(three_right, top) << "Right does not scroll sideways";
    window->keys({"Left", "Left", "Left"});
    EXPECT_EQ(window->pixels_when(equals(top)), top);

    window->keys({"Next"});
    const WindowPixels page = window->pixels_when(differs_from(top));
    EXPECT_NE(page, top);
    window->keys({"ctrl+End"});
    const WindowPixels end = window->pixels_when(differs_from(page));
    EXPECT_NE(end, page);
    window->keys({"ctrl+Home"});
    EXPECT_EQ(window->pixels_when(equals(top)), top);

    // The compositor makes the window bigger: the help window fills it.
    window->resize(800, 500);
    const WindowPixels bigger = window->pixels_when([&](const WindowPixels& p) {
        return p.width == 800 * scale() && p.height == 500 * scale();
    });
    ASSERT_EQ(bigger.width, 800 * scale());
    ASSERT_EQ(bigger.height, 500 * scale());
    const std::uint32_t room = bigger.at(bigger.width - 1, bigger.height - 1);
    bool lower_ink = false;
    for (int y = top.height; y < bigger.height - 40 * scale(); ++y)
        for (int x = 0; x < bigger.width / 2; ++x) lower_ink |= bigger.at(x, y) != room;
    EXPECT_TRUE(lower_ink) << "the layout did not follow the window's size";

    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
    EXPECT_EQ(files_.read("state/errtxt/window-size"), "800x500\n");
    const auto again = open("500");
    const WindowPixels reopened = again->settled_pixels();
    EXPECT_EQ(reopened.width, 800 * scale());
    EXPECT_EQ(reopened.height, 500 * scale());
    again->keys({"ctrl+w"});
    EXPECT_EQ(again->wait(), 0) << again->output();
}

TEST_P(WaylandEndToEnd, FindBarAndCopyWhileTheWindowIsOpen) {
    const auto window = open("501");
    const WindowPixels start =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });

    window->keys({"ctrl+f"});
    window->type("paper");
    window->keys({"Return"});
    EXPECT_TRUE(has_match_colour(window->pixels_when(has_match_colour)));
    window->keys({"Escape"});  // the find bar closes, the window stays
    EXPECT_FALSE(has_match_colour(
        window->pixels_when([](const WindowPixels& p) { return !has_match_colour(p); })));
    window->keys({"ctrl+c"});
    EXPECT_EQ(window->selection("paper"), "paper");
    EXPECT_EQ(window->selection("paper", true), "paper");
    const WindowPixels found = window->pixels_when(differs_from(start));

    window->keys({"F3"});
    const WindowPixels next = window->pixels_when(differs_from(found));
    EXPECT_NE(next, found) << "F3 did not move to the next match";
    window->keys({"shift+F3"});
    EXPECT_EQ(window->pixels_when(equals(found)), found);

    window->keys({"ctrl+a", "ctrl+c"});
    const std::string all = shown_text("501");
    EXPECT_EQ(window->selection(all), all);

    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

// The find bar on a text in code page 437: the word typed is found in the
// text's own bytes, twice, and copied as the text draws it, in UTF-8.
TEST_P(WaylandEndToEnd, FindBarOnACodePage437Entry) {
    const auto window = open("503");
    const WindowPixels start =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    window->keys({"ctrl+f"});
    window->type(GROESSE);
    window->keys({"Return"});
    EXPECT_TRUE(has_match_colour(window->pixels_when(has_match_colour)))
        << "the word typed is not found in the text's bytes";
    window->keys({"Escape", "ctrl+c"});
    EXPECT_EQ(window->selection(GROESSE), GROESSE);
    const WindowPixels first = window->pixels_when(differs_from(start));
    EXPECT_NE(first, start) << "the match is not shown selected";

    // F3: the second one, on the next line; copied, the same word.
    window->keys({"F3"});
    EXPECT_NE(window->pixels_when(differs_from(first)), first) << "F3 did not move on";
    window->keys({"shift+F3"});
    EXPECT_EQ(window->pixels_when(equals(first)), first) << "Shift+F3 did not come back";

    window->keys({"ctrl+a", "ctrl+c"});
    EXPECT_EQ(window->selection(SHOWN_503), SHOWN_503);
    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

// In SHIFT_JIS the second byte of \xE8\xA1\xA8 (0x95 0x5C) is the byte of a
// backslash, and that byte alone is a yen sign: the find bar finds the
// characters the text shows, whole, never a byte inside one, as the
// session's search does. A backslash is nowhere; the yen sign once.
TEST_P(WaylandEndToEnd, FindBarMatchesWholeCharactersOnly) {
    const auto window = open("504", "SHIFT_JIS");
    const WindowPixels start =
        window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    window->keys({"ctrl+f"});
    window->type("\\");
    window->keys({"Return", "Escape"});
    EXPECT_EQ(window->pixels_when(equals(start)), start) << "a backslash found inside a character";

    const std::string yen = "\xC2\xA5";
    window->keys({"ctrl+f", "ctrl+a"});
    const WindowPixels bar = window->settled_pixels();
    window->type(yen);
    window->keys({"Return"});
    const WindowPixels found = window->pixels_when(differs_from(bar));
    EXPECT_NE(found, bar) << "the yen sign is not found";
    EXPECT_FALSE(has_match_colour(found)) << "a second match";
    // With the bar closed (its caret apart), F3 finds no other: the same
    // match again.
    window->keys({"Escape"});
    const WindowPixels closed = window->pixels_when(differs_from(found));
    window->keys({"F3"});
    EXPECT_EQ(window->settled_pixels(), closed) << "F3 found another";
    window->keys({"ctrl+c"});
    EXPECT_EQ(window->selection(yen), yen);
    window->keys({"ctrl+a", "ctrl+c"});
    const std::string all = "504 \xE8\xA1\xA8 and \xC2\xA5 here\n";
    EXPECT_EQ(window->selection(all), all);
    window->keys({"Escape"});
    EXPECT_EQ(window->wait(), 0) << window->output();
}

// Closed by the compositor (its close button, or a key of its own), the
// viewport closes and the program ends with the status of errtxt show: 1
// for a key without an entry.
TEST_P(WaylandEndToEnd, TheCompositorClosesTheWindow) {
    const auto window = open("999");
    window->pixels_when([](const WindowPixels& p) { return p.colours() > 2; });
    window->close();
    EXPECT_EQ(window->wait(), 1) << window->output();
}

INSTANTIATE_TEST_SUITE_P(Scale, WaylandEndToEnd, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "x" + std::to_string(info.param);
                         });

}  // namespace
