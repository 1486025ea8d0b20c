// errtxt lookup, run as a program: exact bytes on standard output, the
// messages on standard error and the exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/program_runner.h"
#include "text/escape.h"

namespace {

const std::string PROGRAM = ERRTXT_PROGRAM;
const std::string SAMPLE = std::string(ERRTXT_SOURCE_DIR) + "/examples/ERROR.TXT";

// The bytes escaped, one line of the output a line of the failure message.
std::string escaped(const std::string& bytes) {
    std::string text;
    std::size_t start = 0;
    for (std::size_t lf = bytes.find('\n'); lf != std::string::npos; lf = bytes.find('\n', start)) {
        text += text::printable_text(bytes.substr(start, lf - start)) + "\\n\n";
        start = lf + 1;
    }
    return text + text::printable_text(bytes.substr(start));
}

class LookupCommandTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/errtxt-lookup-command-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        for (const auto& path : files_) unlink(path.c_str());
        rmdir(directory_.c_str());
    }

    std::string write_file(const std::string& name, const std::string& contents) {
        std::string path = directory_ + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write(fd, contents.data(), contents.size()),
                  static_cast<ssize_t>(contents.size()));
        ::close(fd);
        files_.push_back(path);
        return path;
    }

    ProgramRun run(const std::vector<std::string>& args) {
        ProgramOptions options;
        options.directory = directory_;
        options.unset_env = {"DPATH", "NO_COLOR", "COLUMNS", "LINES"};
        return run_program(PROGRAM, args, options);
    }

    std::string directory_;
    std::vector<std::string> files_;
};

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

void check(const CommandCase& c, const ProgramRun& result) {
    std::string command;
    for (const auto& a : c.args) command += " '" + a + "'";
    SCOPED_TRACE(testing::Message() << c.name << ": errtxt" << command);
    EXPECT_EQ(escaped(result.out), escaped(c.out));
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
}

TEST_F(LookupCommandTest, SampleFile) {
    const std::vector<CommandCase> cases = {
        {"Found",
         {"lookup", SAMPLE, "101"},
         "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n",
         "",
         0},
        {"Raw",
         {"lookup", "--raw", SAMPLE, "101"},
         "101 Disk not ready\n   The drive holds no medium.\n\r\n   Insert a medium and try again.\n",
         "",
         0},
        {"RawAfterFile",
         {"lookup", SAMPLE, "100", "--raw"},
         "100 Printer out of paper\n   Load paper into the printer.\n",
         "",
         0},
        {"PrefixKey",
         {"lookup", SAMPLE, "10"},
         "100 Printer out of paper\n   Load paper into the printer.\n",
         "",
         0},
        {"EmptyKey",
         {"lookup", SAMPLE, ""},
         "100 Printer out of paper\n   Load paper into the printer.\n",
         "",
         0},
        {"NotFound", {"lookup", SAMPLE, "999"}, "", "", 1},
        {"KeyAfterDoubleDash",
         {"lookup", SAMPLE, "--", "101"},
         "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n",
         "",
         0},
        {"TooLongKey",
         {"lookup", SAMPLE, "1234567890123456"},
         "",
         "errtxt: the key \"1234567890123456\" has 16 bytes; a key has at most 15\n",
         2},
        {"KeyOf100000Bytes",
         {"lookup", SAMPLE, std::string(100000, 'k')},
         "",
         "errtxt: the key \"" + std::string(32, 'k') +
             "...\" has 100000 bytes; a key has at most 15\n",
         2},
    };
    for (const auto& c : cases) check(c, run(c.args));
}

TEST_F(LookupCommandTest, LinesOfTheText) {
    // The text's lines: a CR LF or LF line end is one newline, a lone CR is
    // text, and a last line cut short by a NUL gets its newline.
    const std::string file = write_file(
        "E.TXT", std::string("-5 dash key\r\n  a\rb\r\n\r\n---------\r\n7 cut\r\nxy\0z\r\n", 46));
    const std::vector<CommandCase> cases = {
        {"DashKey", {"lookup", file, "--", "-5"}, "-5 dash key\n  a\rb\n\n", "", 0},
        {"DashKeyRaw", {"lookup", "--raw", file, "--", "-5"}, "-5 dash key\n  a\rb\n\r\n", "", 0},
        {"NoFinalLineEnd", {"lookup", file, "7"}, "7 cut\nxy\n", "", 0},
        {"NoFinalLineEndRaw", {"lookup", "--raw", file, "7"}, "7 cut\nxy", "", 0},
    };
    for (const auto& c : cases) check(c, run(c.args));
}

TEST_F(LookupCommandTest, FilesThatCannotBeRead) {
    const std::string missing = directory_ + "/MISSING.TXT";
    const std::string empty = write_file("EMPTY.TXT", "");
    // A FIFO without a writer: a blocking open would wait for one forever.
    const std::string fifo = directory_ + "/FIFO.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    files_.push_back(fifo);
    const std::vector<CommandCase> cases = {
        {"MissingFile",
         {"lookup", missing, "101"},
         "",
         "errtxt: " + missing + ": No such file or directory\n",
         2},
        {"Directory",
         {"lookup", directory_, "101"},
         "",
         "errtxt: " + directory_ + ": Is a directory\n",
         2},
        {"Fifo", {"lookup", fifo, "101"}, "", "errtxt: " + fifo + ": not a regular file\n", 2},
        {"Device",
         {"lookup", "/dev/zero", "101"},
         "",
         "errtxt: /dev/zero: not a regular file\n",
         2},
        {"EmptyFile", {"lookup", empty, ""}, "", "", 1},
        // Opens and locks, but its first bytes (address 0 of the process)
        // cannot be read: a read failure is not a "not found".
        {"ReadFailure",
         {"lookup", "/proc/self/mem", "1"},
         "",
         "errtxt: /proc/self/mem: Input/output error\n",
         2},
    };
    for (const auto& c : cases) check(c, run(c.args));
}

TEST_F(LookupCommandTest, FileLockedForWriting) {
    const std::string file = write_file("LOCKED.TXT", "1 a\n");
    int writer = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0);
    check({"Locked",
           {"lookup", file, "1"},
           "",
           "errtxt: " + file + ": the file is locked for writing by another process\n",
           2},
          run({"lookup", file, "1"}));
    ::close(writer);
    check({"Unlocked", {"lookup", file, "1"}, "1 a\n", "", 0}, run({"lookup", file, "1"}));
}

TEST_F(LookupCommandTest, UsageErrorsGoToStandardError) {
    const std::vector<std::vector<std::string>> cases = {
        {"lookup", SAMPLE},
        {"lookup"},
        {"lookup", "--bogus", SAMPLE, "101"},
        {"lookup", SAMPLE, "101", "102"},
    };
    for (const auto& args : cases) {
        std::string command;
        for (const auto& a : args) command += " " + a;
        SCOPED_TRACE("errtxt" + command);
        ProgramRun result = run(args);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("errtxt: ", 0), 0u) << result.err;
        EXPECT_EQ(result.status, 2);
    }
}

TEST_F(LookupCommandTest, HelpAndVersionOnStandardOutput) {
    ProgramRun help = run({"lookup", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_NE(help.out.find("errtxt lookup"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--raw"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("FILE"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("KEY"), std::string::npos) << help.out;

    ProgramRun top = run({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("lookup"), std::string::npos) << top.out;

    ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out.rfind("errtxt ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(LookupCommandTest, WriteErrorIsAFailure) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The shell's redirection would hide the program's own status; open the
    // device as its standard output directly.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int full = ::open("/dev/full", O_WRONLY);
        int null = ::open("/dev/null", O_WRONLY);
        if (full < 0 || null < 0 || dup2(full, 1) < 0 || dup2(null, 2) < 0) _exit(127);
        execl(PROGRAM.c_str(), PROGRAM.c_str(), "lookup", SAMPLE.c_str(), "130",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int wstatus = 0;
    ASSERT_EQ(waitpid(child, &wstatus, 0), child);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 2);
}

}  // namespace
