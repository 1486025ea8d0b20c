// Where the window's size is kept and how it reads back.
#include "window/window_size_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "test_support/temp_directory.h"

namespace {

struct PathCase {
    const char* state_home;
    const char* home;
    std::string expected;
};

const PathCase PATH_CASES[] = {
    {"/x/state", "/home/me", "/x/state/errtxt/window-size"},
    {nullptr, "/home/me", "/home/me/.local/state/errtxt/window-size"},
    {"", "/home/me", "/home/me/.local/state/errtxt/window-size"},
    {"relative/state", "/home/me", "/home/me/.local/state/errtxt/window-size"},
    {nullptr, nullptr, ""},
    {nullptr, "relative", ""},
};

TEST(WindowSizeMemory, FileFromTheEnvironment) {
    for (const PathCase& c : PATH_CASES) {
        SCOPED_TRACE(std::string(c.state_home ? c.state_home : "(unset)") + " " +
                     (c.home ? c.home : "(unset)"));
        EXPECT_EQ(window_size_file(c.state_home, c.home), c.expected);
    }
}

struct ParseCase {
    const char* text;
    std::optional<WindowSize> expected;
};

const ParseCase PARSE_CASES[] = {
    {"800x600\n", WindowSize{800, 600}},
    {"800x600", WindowSize{800, 600}},
    {"100x16384\n", WindowSize{100, 16384}},
    {"99x600\n", std::nullopt},
    {"800x16385\n", std::nullopt},
    {"800X600\n", std::nullopt},
    {"-800x600\n", std::nullopt},
    {"+800x600\n", std::nullopt},
    {" 800x600\n", std::nullopt},
    {"800x600\n\n", std::nullopt},
    {"800x600 junk\n", std::nullopt},
    {"800\n", std::nullopt},
    {"", std::nullopt},
    {"99999999999999999999x600\n", std::nullopt},
};

TEST(WindowSizeMemory, ParsesItsOwnLineOnly) {
    for (const ParseCase& c : PARSE_CASES) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(parse_window_size(c.text), c.expected);
    }
}

TEST(WindowSizeMemory, SavedSizeReadsBackThroughMissingFolders) {
    TempDirectory folder;
    const std::string state = folder.str() + "/new/state";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    EXPECT_EQ(load_window_size(), std::nullopt);
    ASSERT_TRUE(save_window_size({1024, 700}));
    EXPECT_EQ(load_window_size(), (WindowSize{1024, 700}));
    std::ifstream file(state + "/errtxt/window-size");
    std::string line;
    std::getline(file, line);
    EXPECT_EQ(line, "1024x700");
    EXPECT_FALSE(save_window_size({20, 700}));
    EXPECT_EQ(load_window_size(), (WindowSize{1024, 700}));
    unsetenv("XDG_STATE_HOME");
}

}  // namespace
