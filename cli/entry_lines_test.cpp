// What show and lookup write as an entry's lines: to a terminal, characters
// that cannot steer it, in the terminal's encoding; to a pipe, the bytes
// exactly, unless show is given the file's encoding.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/program_runner.h"
#include "test_support/quoted_bytes.h"
#include "test_support/temp_directory.h"
#include "test_support/terminal_runner.h"

namespace {

// An entry that sets the window title and clears the screen, with a bidi
// isolate, a letter beyond ASCII and a stray byte.
const std::string HOSTILE_FILE =
    "101 \x1b]0;PWNED\x07\x1b[2J\r\n"
    "   x\xe2\x81\xa6y \xc3\xb6 \xff\r\n"
    "---------\r\n";
const std::string HOSTILE_LINES =
    "101 \x1b]0;PWNED\x07\x1b[2J\n"
    "   x\xe2\x81\xa6y \xc3\xb6 \xff\n";
const std::string HOSTILE_SHOWN =
    "101 ESC]0;PWNED^GESC[2J\n"
    "   x<U+2066>y \xc3\xb6 <FF>\n";

// "表示" in SHIFT_JIS, whose first character's second byte is '\'.
const std::string SJIS_FILE = "102 \x95\x5c\x8e\xa6\r\n---------\r\n";

struct LinesCase {
    const char* what;
    const std::string* file;
    std::vector<std::string> args;
    bool terminal;
    const char* locale;
    std::string out;
    const char* err;  // what standard error holds
};

TEST(EntryLines, TerminalGetsCharactersPipeGetsBytes) {
    const LinesCase cases[] = {
        {"show to a terminal", &HOSTILE_FILE, {"show", "101"}, true, "C.UTF-8", HOSTILE_SHOWN, ""},
        {"lookup to a terminal",
         &HOSTILE_FILE,
         {"lookup", "ERROR.TXT", "101"},
         true,
         "C.UTF-8",
         HOSTILE_SHOWN,
         ""},
        {"show to a pipe", &HOSTILE_FILE, {"show", "101"}, false, "C.UTF-8", HOSTILE_LINES, ""},
        {"lookup to a pipe",
         &HOSTILE_FILE,
         {"lookup", "ERROR.TXT", "101"},
         false,
         "C.UTF-8",
         HOSTILE_LINES,
         ""},
        {"show --raw to a terminal",
         &HOSTILE_FILE,
         {"show", "--raw", "101"},
         true,
         "C.UTF-8",
         HOSTILE_LINES,
         ""},
        {"lookup --raw to a terminal",
         &HOSTILE_FILE,
         {"lookup", "--raw", "ERROR.TXT", "101"},
         true,
         "C.UTF-8",
         HOSTILE_LINES,
         ""},
        {"a terminal without UTF-8",
         &HOSTILE_FILE,
         {"show", "101"},
         true,
         "C",
         "101 ESC]0;PWNED^GESC[2J\n   x<U+2066>y <U+00F6> <FF>\n",
         "errtxt: 1 character has no form in the terminal's encoding ANSI_X3.4-1968"},
        {"show --encoding to a terminal",
         &SJIS_FILE,
         {"show", "--encoding", "SHIFT_JIS", "102"},
         true,
         "C.UTF-8",
         "102 \xe8\xa1\xa8\xe7\xa4\xba\n",
         ""},
        {"show --encoding to a pipe",
         &SJIS_FILE,
         {"show", "--encoding", "SHIFT_JIS", "102"},
         false,
         "C.UTF-8",
         "102 \xe8\xa1\xa8\xe7\xa4\xba\n",
         ""},
        {"show --encoding --raw",
         &SJIS_FILE,
         {"show", "--raw", "--encoding", "SHIFT_JIS", "102"},
         false,
         "C.UTF-8",
         "102 \x95\x5c\x8e\xa6\n",
         ""},
        {"show --encoding, a terminal without the characters",
         &SJIS_FILE,
         {"show", "--encoding", "SHIFT_JIS", "102"},
         true,
         "C",
         "102 <U+8868><U+793A>\n",
         "errtxt: 2 characters have no form in the terminal's encoding ANSI_X3.4-1968"},
    };
    for (const LinesCase& c : cases) {
        TempDirectory dir;
        dir.write("ERROR.TXT", *c.file);
        ProgramOptions options;
        options.directory = dir.str();
        options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH", "ERRTXT_ENCODING", "LANG", "LC_CTYPE"};
        options.set_env = {{"LC_ALL", c.locale}};
        const ProgramRun run = c.terminal ? run_program_in_terminal(ERRTXT_PROGRAM, c.args, options)
                                          : run_program(ERRTXT_PROGRAM, c.args, options);
        EXPECT_EQ(run.status, 0) << c.what << "\n" << run.err;
        EXPECT_EQ(run.out, c.out) << c.what << ": " << quoted_bytes(run.out);
        if (c.err[0] == 0)
            EXPECT_EQ(run.err, "") << c.what;
        else
            EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << c.what << ": " << run.err;
    }
}

}  // namespace
