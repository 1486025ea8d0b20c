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
        EXPECT_NE(run.out.find(c.out_holds), std::string::npos) << "errtxt" << command << "\n" << run.out;
    }
    if (c.err_holds.empty()) {
        EXPECT_EQ(run.err, "") << "errtxt" << command;
    } else {
        EXPECT_NE(run.err.find(c.err_holds), std::string::npos) << "errtxt" << command << "\n" << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramUsage,
    testing::Values(
        UsageCase{"UnknownCommand", {"bogus"}, 2, "",
                  "errtxt: 'bogus' is not a command; the commands are show, view, lookup, check, list\n"},
        UsageCase{"UnknownCommandWithKey", {"bogus", "101"}, 2, "", "'bogus' is not a command"},
        UsageCase{"NoCommand", {}, 2, "", "errtxt: A subcommand is required\n"},
        UsageCase{"UnknownOption", {"--bogus"}, 2, "", "errtxt: "},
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
