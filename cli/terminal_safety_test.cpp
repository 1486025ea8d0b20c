// No byte of a key, a path or an argument reaches the reader's terminal as a
// control: every command's messages and reports show such bytes escaped.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "escape/text_escape.h"
#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"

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

// Where `output` would let a terminal take a byte as a control, or "".
// Line ends are the output's own; every other byte below 0x20, DEL, a byte
// not part of valid UTF-8 (a C1 byte alone) and a C1 character are not.
std::string first_control(const std::string& output) {
    for (std::size_t at = 0; at < output.size();) {
        const auto byte = static_cast<unsigned char>(output[at]);
        const std::string where = "at byte " + std::to_string(at) + ": " +
                                  hex_number(byte, 2) + " in \"" + printable_text(output) + "\"";
        if (byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
            ++at;
            continue;
        }
        if (byte < 0x80) return where;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || at + length > output.size()) return where;
        char32_t code_point = byte & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(output[at + i]);
            if ((next & 0xC0) != 0x80) return where;
            code_point = (code_point << 6) | (next & 0x3F);
        }
        if (code_point >= 0x80 && code_point <= 0x9F) return where;
        at += length;
    }
    return "";
}

TEST(TerminalSafety, TheCheckerFindsEveryKindOfControl) {
    for (const std::string& control :
         {"\x1b"s, "\x07"s, "\r"s, "\0"s, "\x7f"s, "\x9b"s, "\xc2\x9b"s, "\xc2\x85"s, "\xe2\x82"s})
        EXPECT_NE(first_control("a" + control + "b\n"), "") << printable_text(control);
    EXPECT_EQ(first_control("plain \xc3\xa9 \xe2\x82\xac \\x1B\n"), "");
}

struct HostileCase {
    std::string name;
    std::vector<std::string> args;   // "@" stands for the hostile folder's path
    std::string shows;               // what the output holds, escaped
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
        << printable_text(run.out) << "\n" << printable_text(run.err);
}

const std::string SHOWN_KEY = printable_text(HOSTILE_KEY);
const std::string SHOWN_FOLDER = printable_text(HOSTILE_FOLDER);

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

}  // namespace
