// The program's own usage: commands named, unknown ones refused.
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/program_runner.h"

namespace {

struct UsageCase {
    std::string name;  // the case's name in the test's name
    std::vector<std::string> args;
    int status;
    std::string out_holds;  // empty: nothing on standard output
    std::string err_holds;  // empty: nothing on standard error
};

// The command line, as the test's parameter.
void PrintTo(const UsageCase& c, std::ostream* out) {
    *out << "errtxt";
    for (const std::string& arg : c.args) *out << " " << arg;
}

class ProgramUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(ProgramUsage, StatusAndMessages) {
    const UsageCase& c = GetParam();
    const ProgramRun run = run_program(ERRTXT_PROGRAM, c.args);
    std::string command;
    for (const auto& a : c.args) command += " " + a;
    EXPECT_EQ(run.status, c.status) << "errtxt" << command << "\n" << run.err;
    if (c.out_holds.empty()) {
        EXPECT_EQ(run.out, "") << "errtxt" << command;
    } else {
        EXPECT_NE(run.out.find(c.out_holds), std::string::npos) << "errtxt" << command << "\n"
                                                                << run.out;
    }
    if (c.err_holds.empty()) {
        EXPECT_EQ(run.err, "") << "errtxt" << command;
    } else {
        EXPECT_NE(run.err.find(c.err_holds), std::string::npos) << "errtxt" << command << "\n"
                                                                << run.err;
    }
}

// Every usage error: what is wrong, by name, and the --help to read.
const std::string PROGRAM_HELP = "Run 'errtxt --help' for the commands and their options.\n";
std::string command_help(const std::string& command) {
    return "Run 'errtxt " + command + " --help' for its options and arguments.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramUsage,
    testing::Values(
        UsageCase{"UnknownCommand",
                  {"bogus"},
                  2,
                  "",
                  "errtxt: 'bogus' is not a command; the commands are show, view, lookup, check, "
                  "list, lsp\n" +
                      PROGRAM_HELP},
        UsageCase{"UnknownCommandWithKey", {"bogus", "101"}, 2, "", "'bogus' is not a command"},
        UsageCase{"NoCommand", {}, 2, "", "errtxt: A subcommand is required\n" + PROGRAM_HELP},
        UsageCase{"UnknownOption",
                  {"--bogus"},
                  2,
                  "",
                  "errtxt: unknown option '--bogus'\n" + PROGRAM_HELP},
        UsageCase{
            "UnknownShortOption", {"-V"}, 2, "", "errtxt: unknown option '-V'\n" + PROGRAM_HELP},
        UsageCase{"MisspeltOption",
                  {"--verison"},
                  2,
                  "",
                  "errtxt: unknown option '--verison'; did you mean '--version'?\n" + PROGRAM_HELP},
        UsageCase{"MisspeltCommand",
                  {"shwo", "101"},
                  2,
                  "",
                  "errtxt: 'shwo' is not a command (did you mean 'show'?); the commands are "
                  "show, view, lookup, check, list, lsp\n" +
                      PROGRAM_HELP},
        UsageCase{"MisspeltView", {"veiw", "101"}, 2, "", "(did you mean 'view'?)"},
        UsageCase{"MisspeltList", {"lst"}, 2, "", "(did you mean 'list'?)"},
        UsageCase{"MisspeltCheck", {"chek"}, 2, "", "(did you mean 'check'?)"},
        UsageCase{
            "CommandWithEscape", {"sh\x1b[2J"}, 2, "", "errtxt: 'sh\\x1B[2J' is not a command"},
        UsageCase{"ShowUnknownOption",
                  {"show", "-x"},
                  2,
                  "",
                  "errtxt: unknown option '-x'; a KEY that begins with '-' goes after '--': "
                  "errtxt show -- -x\n" +
                      command_help("show")},
        UsageCase{
            "ShowMisspeltOption",
            {"show", "--sise", "76x16", "101"},
            2,
            "",
            "errtxt: unknown option '--sise'; did you mean '--size'?\n" + command_help("show")},
        UsageCase{"ShowOptionAfterAValue",
                  {"show", "--size=76x16", "-q", "101"},
                  2,
                  "",
                  "unknown option '-q'"},
        UsageCase{
            "ViewOptionWithEscape", {"view", "-\x1b"}, 2, "", "errtxt: unknown option '-\\x1B'"},
        UsageCase{"ViewHasNoRaw", {"view", "--raw", "101"}, 2, "", command_help("view")},
        UsageCase{"ListUnknownOption",
                  {"list", "-q"},
                  2,
                  "",
                  "errtxt: unknown option '-q'; a FILE that begins with '-' goes after '--': "
                  "errtxt list -- -q\n" +
                      command_help("list")},
        UsageCase{
            "ShowWithoutKey", {"show"}, 2, "", "errtxt: KEY is required\n" + command_help("show")},
        UsageCase{"ShowSizeWithoutValue", {"show", "--size"}, 2, "", command_help("show")},
        // An empty value is refused, never taken for none, and --size= never
        // takes the key that follows for its value.
        UsageCase{
            "ShowSizeEqualsEmpty",
            {"show", "--size=", "101"},
            2,
            "",
            "errtxt: --size= has an empty value; give --size COLSxROWS\n" + command_help("show")},
        UsageCase{"ShowSizeEmpty",
                  {"show", "--size", "", "101"},
                  2,
                  "",
                  "errtxt: --size has an empty value; give --size COLSxROWS\n"},
        UsageCase{"ShowEncodingEmpty",
                  {"show", "--encoding", "", "101"},
                  2,
                  "",
                  "errtxt: --encoding has an empty value; give --encoding NAME\n"},
        UsageCase{"ViewEncodingEqualsEmpty",
                  {"view", "--encoding=", "101"},
                  2,
                  "",
                  "errtxt: --encoding= has an empty value"},
        UsageCase{
            "ShowFileEmpty", {"show", "--file", "", "101"}, 2, "", "--file has an empty value"},
        UsageCase{"CheckMaxSizeEmpty",
                  {"check", "--max-size", "", "ERROR.TXT"},
                  2,
                  "",
                  "errtxt: --max-size has an empty value; give --max-size SIZE\n"},
        UsageCase{"CheckFormatEqualsEmpty",
                  {"check", "--format=", "ERROR.TXT"},
                  2,
                  "",
                  "errtxt: --format= has an empty value; give one of {text,json,sarif}\n"},
        UsageCase{"ShowEncodingWithoutASCII",
                  {"show", "--encoding", "UTF-16LE", "101"},
                  2,
                  "",
                  "errtxt: encoding 'UTF-16LE' cannot be used"},
        UsageCase{"ViewEncodingWithoutASCII",
                  {"view", "--encoding", "IBM037", "101"},
                  2,
                  "",
                  "errtxt: encoding 'IBM037' cannot be used"},
        UsageCase{"ViewWithTwoKeys", {"view", "100", "101"}, 2, "", command_help("view")},
        UsageCase{"LookupWithoutFile", {"lookup"}, 2, "", command_help("lookup")},
        UsageCase{"Help", {"--help"}, 0, "Subcommands:\n  show ", ""},
        UsageCase{"Version", {"--version"}, 0, "errtxt ", ""}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// The help and the version are the output asked for: when they cannot be
// written the program says why and ends with 2. A shell redirects standard
// output and becomes the program, so the status is the program's own.
TEST(ProgramUsage, HelpAndVersionThatCannotBeWritten) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    const std::string full = "errtxt: standard output: No space left on device\n";
    const std::string closed = "errtxt: standard output: Bad file descriptor\n";
    struct Case {
        std::string command;
        std::string err;
    };
    for (const Case& c : std::vector<Case>{{"--help >/dev/full", full},
                                           {"--version >/dev/full", full},
                                           {"show --help >/dev/full", full},
                                           {"--help >&-", closed},
                                           {"--version >&-", closed}}) {
        const std::string command = "exec \"$0\" " + c.command;
        const ProgramRun run = run_program("/bin/sh", {"-c", command, ERRTXT_PROGRAM});
        EXPECT_EQ(run.err, c.err) << command;
        EXPECT_EQ(run.status, 2) << command;
    }
}

}  // namespace
