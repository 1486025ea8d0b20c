// No byte of a key, a path or an argument reaches the reader's terminal as a
// control: every command's messages and reports show such bytes escaped.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"
#include "test_support/terminal_runner.h"
#include "test_support/terminal_safety.h"
#include "text/escape.h"

namespace {

using namespace std::string_literals;

const std::string SOURCE_DIR = ERRTXT_SOURCE_DIR;

// An OSC that sets the window title, a CSI that clears the screen, the
// 8-bit CSI byte and CSI as the character U+009B: 13 bytes, a key that fits.
const std::string HOSTILE_KEY = "\x1b]0;t\x07\x1b[2J\x9b\xc2\x9b";
// Too long for a key, so the commands name it in their refusal.
const std::string LONG_HOSTILE_KEY = HOSTILE_KEY + "\x1b]0;owned\x07";
// A folder name with an OSC, a CSI, the 8-bit OSC byte and U+0085 (NEL).
const std::string HOSTILE_FOLDER = "d\x1b]0;t\x07\x1b[31m\x9d\xc2\x85";

TEST(TerminalSafety, TheCheckerFindsEveryKindOfControl) {
    for (const std::string& control :
         {"\x1b"s, "\x07"s, "\r"s, "\0"s, "\x7f"s, "\x9b"s, "\xc2\x9b"s, "\xc2\x85"s, "\xe2\x82"s})
        EXPECT_NE(first_control("a" + control + "b\n"), "") << text::printable_text(control);
    EXPECT_EQ(first_control("plain \xc3\xa9 \xe2\x82\xac \\x1B\n"), "");
}

struct HostileCase {
    std::string name;
    std::vector<std::string> args;  // "@" stands for the hostile folder's path
    std::string shows;              // what the output holds, escaped
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileBytes : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileBytes, ReachTheTerminalEscaped) {
    const HostileCase& c = GetParam();
    TempDirectory dir;
    const std::string folder = (dir.path() / HOSTILE_FOLDER).string();
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(SOURCE_DIR + "/tools/testdata/check/duplicate_key.txt",
                               folder + "/ERROR.TXT");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) {
        std::string expanded = arg;
        if (const auto at = expanded.find('@'); at != std::string::npos)
            expanded.replace(at, 1, folder);
        args.push_back(expanded);
    }
    ProgramOptions options;
    options.directory = folder;
    options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH"};
    const ProgramRun run = run_program(ERRTXT_PROGRAM, args, options);

    EXPECT_EQ(first_control(run.out), "") << "standard output";
    EXPECT_EQ(first_control(run.err), "") << "standard error";
    EXPECT_NE((run.out + run.err).find(c.shows), std::string::npos)
        << text::printable_text(run.out) << "\n"
        << text::printable_text(run.err);
}

const std::string SHOWN_KEY = text::printable_text(HOSTILE_KEY);
const std::string SHOWN_FOLDER = text::printable_text(HOSTILE_FOLDER);

INSTANTIATE_TEST_SUITE_P(
    Commands, HostileBytes,
    testing::Values(
        HostileCase{"show_refused_key", {"show", LONG_HOSTILE_KEY}, SHOWN_KEY},
        HostileCase{"show_trace_names_the_key", {"show", "--trace", HOSTILE_KEY}, SHOWN_KEY},
        HostileCase{"show_size", {"show", "--size", HOSTILE_KEY, "100"}, SHOWN_KEY},
        HostileCase{"lookup_missing_file", {"lookup", "@/missing", HOSTILE_KEY}, SHOWN_FOLDER},
        HostileCase{"lookup_long_key", {"lookup", "@/ERROR.TXT", LONG_HOSTILE_KEY}, SHOWN_KEY},
        HostileCase{"check_missing_file", {"check", "@/missing"}, SHOWN_FOLDER},
        HostileCase{"check_findings_name_the_file", {"check", "@/ERROR.TXT"}, SHOWN_FOLDER},
        HostileCase{"list_missing_file", {"list", "@/missing"}, SHOWN_FOLDER},
        HostileCase{"view_size", {"view", "--size", HOSTILE_KEY, "100"}, SHOWN_KEY},
        HostileCase{"unknown_command", {HOSTILE_KEY}, SHOWN_KEY},
        HostileCase{"unknown_option", {"show", "--" + HOSTILE_KEY, "100"}, SHOWN_KEY}),
    [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// view in a pseudo-terminal (standard input and output), its standard error
// captured.
ProgramRun run_view_in_terminal(const std::string& directory, const std::string& key,
                                const std::string& term) {
    // The terminal library keeps what it allocated for a terminal it could
    // not set up; under the leak checker of sanitized builds that is its
    // own leak, not the program's.
    const std::string suppressions = directory + "/lsan.supp";
    if (FILE* file = std::fopen(suppressions.c_str(), "w")) {
        std::fputs("leak:libtinfo.so\n", file);
        std::fclose(file);
    }
    ProgramOptions options;
    options.directory = directory;
    options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH"};
    options.set_env = {{"TERM", term}, {"LSAN_OPTIONS", "suppressions=" + suppressions}};
    return run_program_in_terminal(ERRTXT_PROGRAM, {"view", "--", key}, options,
                                   TerminalKeys::FROM_TERMINAL);
}

// view's messages after the terminal is given back, and before it is taken.
TEST(TerminalSafety, ViewMessagesReachTheTerminalEscaped) {
    TempDirectory dir;
    dir.write("ERROR.TXT", "101 Disk not ready\r\n");
    struct Case {
        const char* what;
        std::string key;
        std::string term;
        std::string shows;
    };
    for (const Case& c : {Case{"a refused key", LONG_HOSTILE_KEY, "screen", SHOWN_KEY},
                          Case{"a terminal type", "101", HOSTILE_KEY.substr(0, 12),
                               text::printable_text(HOSTILE_KEY.substr(0, 12))}}) {
        const ProgramRun run = run_view_in_terminal(dir.str(), c.key, c.term);
        EXPECT_EQ(run.status, 2) << c.what << ": " << text::printable_text(run.err);
        EXPECT_EQ(first_control(run.err), "") << c.what;
        EXPECT_NE(run.err.find(c.shows), std::string::npos)
            << c.what << ": " << text::printable_text(run.err);
    }
}

}  // namespace
