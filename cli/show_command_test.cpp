// errtxt show: the help viewer host run headless through the real module,
// loaded by the real loader, on the real window system. Output bytes, exit
// statuses and standard error are compared exactly.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "state/module_state.h"
#include "test_support/golden.h"
#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"

namespace {

// Lines end with CR LF, as they do in files written on the help viewer's system.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

const std::string SAMPLE = crlf({
    "100 Printer out of paper",
    "   Load paper into the printer.",
    "---------",
    "101 Disk not ready",
    "   The drive holds no medium.",
    "",
    "   Insert a medium and try again.",
    "---------",
    "123456789012345 Fifteen bytes of key",
    "   Found by all fifteen.",
    "---------",
});

ProgramOptions options_in(const std::string& directory,
                          std::optional<std::string> dpath = std::nullopt) {
    ProgramOptions options;
    options.directory = directory;
    options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH", "NO_COLOR", "ERRTXT_ENCODING"};
    options.set_env = {{"HOME", directory}, {"TERM", "dumb"}};
    if (dpath) options.set_env.emplace_back("DPATH", *dpath);
    return options;
}

ProgramRun show(const std::vector<std::string>& args, const ProgramOptions& options) {
    std::vector<std::string> all{"show"};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(ERRTXT_PROGRAM, all, options);
}

struct OutputCase {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
};

TEST(ShowCommand, OutputAndStatusTable) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const std::vector<OutputCase> cases = {
        {"found: its lines, each with a newline",
         {"101"},
         "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n",
         "",
         0},
        {"raw: the bytes the edit control holds; an empty line is CR LF",
         {"--raw", "101"},
         "101 Disk not ready\n   The drive holds no medium.\n\r\n   Insert a medium and try again.\n",
         "",
         0},
        {"not found: the key and the file named",
         {"999"},
         "",
         "errtxt: no entry for key '999' in ./ERROR.TXT\n",
         1},
        {"not found: a key with control bytes escaped",
         {"9\x1b[2J"},
         "",
         "errtxt: no entry for key '9\\x1B[2J' in ./ERROR.TXT\n",
         1},
        {"a key finds the first line that begins with it",
         {"12"},
         "123456789012345 Fifteen bytes of key\n   Found by all fifteen.\n",
         "",
         0},
        {"an empty key finds the first line",
         {"--", ""},
         "100 Printer out of paper\n   Load paper into the printer.\n",
         "",
         0},
        {"a key of 15 bytes",
         {"123456789012345"},
         "123456789012345 Fifteen bytes of key\n   Found by all fifteen.\n",
         "",
         0},
        {"a key of 16 bytes is refused by the module",
         {"1234567890123456"},
         "",
         "errtxt: 1234567890123456: ZORMain answered 16: the key is longer than 15 bytes\n",
         2},
        // A long key is cut in the message, as check cuts it, with its length.
        {"a key of 100,000 bytes",
         {std::string(100000, 'k')},
         "",
         "errtxt: " + std::string(32, 'k') +
             "... (100000 bytes): ZORMain answered 16: the key is longer than 15 bytes\n",
         2},
        {"a key of 40 bytes stays whole",
         {std::string(40, 'k')},
         "",
         "errtxt: " + std::string(40, 'k') +
             ": ZORMain answered 16: the key is longer than 15 bytes\n",
         2},
        {"a refused key escaped",
         {"\x1b]0;title\x07"
          "789012345"},
         "",
         "errtxt: \\x1B]0;title\\x07789012345: ZORMain answered 16: the key is longer than 15 "
         "bytes\n",
         2},
        {"a key that looks like an option, after --",
         {"--", "-5"},
         "",
         "errtxt: no entry for key '-5' in ./ERROR.TXT\n",
         1},
        {"several keys: a header before each entry, as head has",
         {"100", "101"},
         "==> 100 <==\n100 Printer out of paper\n   Load paper into the printer.\n"
         "\n==> 101 <==\n"
         "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n",
         "",
         0},
        {"several keys, --raw: back to back",
         {"--raw", "100", "100"},
         "100 Printer out of paper\n   Load paper into the printer.\n"
         "100 Printer out of paper\n   Load paper into the printer.\n",
         "",
         0},
        {"several keys: a missing one named on standard error, the worst status wins",
         {"100", "999", "101"},
         "==> 100 <==\n100 Printer out of paper\n   Load paper into the printer.\n"
         "\n==> 101 <==\n"
         "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n",
         "errtxt: no entry for key '999' in ./ERROR.TXT\n",
         1},
        {"several keys: a refused one is named, the others still shown",
         {"--raw", "1234567890123456", "999", "100"},
         "100 Printer out of paper\n   Load paper into the printer.\n",
         "errtxt: 1234567890123456: ZORMain answered 16: the key is longer than 15 bytes\n"
         "errtxt: no entry for key '999' in ./ERROR.TXT\n",
         2},
    };
    for (const OutputCase& c : cases) {
        const ProgramRun run = show(c.args, options_in(dir.str()));
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

TEST(ShowCommand, UsageErrors) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const std::vector<std::vector<std::string>> cases = {
        {},                            // no key
        {"--raw", "--screen", "101"},  // one picture or the other
        {"--size", "9x16", "101"},
        {"--size", "76x201", "101"},
        {"--size", "76", "101"},
        {"--frobnicate", "101"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        const ProgramRun run = show(args, options_in(dir.str()));
        EXPECT_EQ(run.status, 2) << joined;
        EXPECT_EQ(run.out, "") << joined;
        EXPECT_EQ(run.err.rfind("errtxt: ", 0), 0u) << joined << ": " << run.err;
    }
    EXPECT_EQ(show({"--size", "9x16", "101"}, options_in(dir.str())).err,
              "errtxt: --size 9x16: give the viewport as COLSxROWS, 10 to 500 columns by 3 to "
              "200 rows\nRun 'errtxt show --help' for its options and arguments.\n");
}

struct UnwritableCase {
    const char* args;         // for the shell, after "errtxt show"
    const char* redirection;  // of standard output
    std::string err;
    int status;
};

// What cannot be written must not pass for shown: a full device, a closed
// standard output. The program runs under a shell that redirects its
// standard output and then becomes the program, so the status is its own.
TEST(ShowCommand, OutputThatCannotBeWritten) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const std::string full = "errtxt: standard output: No space left on device\n";
    const std::string closed = "errtxt: standard output: Bad file descriptor\n";
    const std::vector<UnwritableCase> cases = {
        {"100", ">/dev/full", full, 2},
        {"--raw 100", ">/dev/full", full, 2},
        {"--screen 100", ">/dev/full", full, 2},
        // A picture larger than the output buffer fails inside the write.
        {"--screen --size 500x200 100", ">/dev/full", full, 2},
        {"100 101", ">/dev/full", full, 2},
        // The output before a refused key is written before its message.
        {"100 1234567890123456", ">/dev/full", full, 2},
        {"100", ">&-", closed, 2},
        {"--raw 100", ">&-", closed, 2},
        {"--screen 100", ">&-", closed, 2},
        {"999 100", ">&-", "errtxt: no entry for key '999' in ./ERROR.TXT\n" + closed, 2},
        // Nothing to write: nothing failed.
        {"999", ">/dev/full", "errtxt: no entry for key '999' in ./ERROR.TXT\n", 1},
        {"999", ">&-", "errtxt: no entry for key '999' in ./ERROR.TXT\n", 1},
    };
    for (const UnwritableCase& c : cases) {
        const std::string command = std::string("exec \"$0\" show ") + c.args + " " + c.redirection;
        const ProgramRun run =
            run_program("/bin/sh", {"-c", command, ERRTXT_PROGRAM}, options_in(dir.str()));
        EXPECT_EQ(run.err, c.err) << command;
        EXPECT_EQ(run.status, c.status) << command;
    }
}

// The module looks in the current directory first, then in DPATH's
// directories in their order; its search statuses reach the user as words.
TEST(ShowCommand, FindsErrorTxtAsTheModuleSearches) {
    TempDirectory dir;
    dir.write("here/ERROR.TXT", "101 from the current directory\n");
    dir.write("one/ERROR.TXT", "101 from one\n");
    dir.write("two/ERROR.TXT", "101 from two\n");
    std::filesystem::create_directories(dir.path() / "empty");
    const std::string one = dir.str() + "/one";
    const std::string two = dir.str() + "/two";
    const std::string empty = dir.str() + "/empty";

    struct SearchCase {
        const char* name;
        std::string directory;
        std::optional<std::string> dpath;
        std::string out;
        std::string err;
        int status;
    };
    const std::vector<SearchCase> cases = {
        {"the current directory before DPATH", dir.str() + "/here", one + ":" + two,
         "101 from the current directory\n", "", 0},
        {"DPATH's first directory", empty, one + ":" + two, "101 from one\n", "", 0},
        {"DPATH in its own order", empty, two + ":" + one, "101 from two\n", "", 0},
        {"empty elements of DPATH skipped", empty, "::" + two + ":", "101 from two\n", "", 0},
        {"a directory without the file skipped", empty, empty + ":" + one, "101 from one\n", "", 0},
        {"nowhere", empty, empty, "",
         "errtxt: 101: ZORMain answered 2: ERROR.TXT: not found in the current directory or in "
         "the directories that DPATH lists\n",
         2},
        {"no DPATH", empty, std::nullopt, "",
         "errtxt: 101: ZORMain answered 3: ERROR.TXT: not found in the current directory, and "
         "DPATH is not set\n",
         2},
    };
    for (const SearchCase& c : cases) {
        const ProgramRun run = show({"101"}, options_in(c.directory, c.dpath));
        EXPECT_EQ(run.out, c.out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

// The module gives up on a file it cannot open and ends the process itself.
// A file that another process holds locked for writing cannot be opened for
// reading (the stream takes a shared lock), even by root.
class LockedErrorFile {
public:
    explicit LockedErrorFile(const std::string& path) {
        descriptor_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        locked_ = descriptor_ >= 0 && fcntl(descriptor_, F_OFD_SETLK, &lock) == 0;
    }
    ~LockedErrorFile() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    bool locked() const { return locked_; }

private:
    int descriptor_ = -1;
    bool locked_ = false;
};

TEST(ShowCommand, OpenFailureEndsTheProcessAsTheModuleSays) {
    TempDirectory dir;
    const std::string path = dir.write("ERROR.TXT", SAMPLE);
    LockedErrorFile lock(path);
    ASSERT_TRUE(lock.locked());

    const ProgramRun run = show({"101"}, options_in(dir.str()));
    EXPECT_EQ(run.out, "Error opening input file\nExiting");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
}

TEST(ShowCommand, ModuleThatCannotBeLoaded) {
    // A copy of the program whose own module folder is empty, with the
    // platform library beside it but no errtxt.so anywhere on the module path.
    TempDirectory dir;
    const std::filesystem::path program(ERRTXT_PROGRAM);
    const std::filesystem::path build_lib = program.parent_path().parent_path() / "lib";
    std::filesystem::create_directories(dir.path() / "bin");
    std::filesystem::create_directories(dir.path() / "lib" / "errtxt");
    std::filesystem::copy_file(program, dir.path() / "bin" / "errtxt");
    for (const auto& entry : std::filesystem::directory_iterator(build_lib)) {
        if (entry.path().filename().string().rfind("liberrtxt-platform", 0) == 0)
            std::filesystem::create_symlink(entry.path(),
                                            dir.path() / "lib" / entry.path().filename());
    }
    dir.write("ERROR.TXT", SAMPLE);
    const ProgramRun run = run_program((dir.path() / "bin" / "errtxt").string(), {"show", "101"},
                                       options_in(dir.str()));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("errtxt: cannot load the module errtxt: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

// --screen: the help window with the viewport, as the surface shows it
// (the same golden pictures the terminal viewer's tests compare with).
TEST(ShowCommand, ScreenPictures) {
    TempDirectory dir;
    dir.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
    struct PictureCase {
        std::vector<std::string> args;
        std::vector<std::string> goldens;  // one picture per shown key, in order
        int status;
    };
    const std::vector<PictureCase> cases = {
        {{"--screen", "100"}, {"screen_short.txt"}, 0},
        {{"--screen", "200"}, {"screen_long.txt"}, 0},
        {{"--screen", "--size", "48x8", "200"}, {"screen_long_resized_50x12.txt"}, 0},
        {{"--screen", "100", "999", "200"}, {"screen_short.txt", "screen_long.txt"}, 1},
    };
    for (const PictureCase& c : cases) {
        std::string expected;
        const bool headers = c.goldens.size() > 1;
        for (const std::string& golden : c.goldens) {
            if (headers) {
                const std::string key = golden == "screen_short.txt" ? "100" : "200";
                if (!expected.empty()) expected += '\n';
                expected.append("==> ").append(key).append(" <==\n");
            }
            expected += read_file_bytes(golden_path(golden));
        }
        const ProgramRun run = show(c.args, options_in(dir.str()));
        EXPECT_EQ(run.out, expected) << c.args.back();
        EXPECT_EQ(run.err, c.status == 1 ? "errtxt: no entry for key '999' in ./ERROR.TXT\n" : "")
            << c.args.back();
        EXPECT_EQ(run.status, c.status) << c.args.back();
    }
}

// Entries in other languages, drawn as the bytes say: wide characters in two
// cells, combining marks joined, one U+FFFD per maximal invalid subpart, a
// code page 437 file's box drawing and accents, a wide character that does
// not fit at the right edge as a blank. The pictures are UTF-8.
const std::string UTF8_FILE = crlf({
    "300 Gr\xc3\xb6\xc3\x9f"
    "e \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xef\xbc\xa1",
    "   Cafe\xcc\x81 \xe2\x80\x93 \xc3\x9c"
    "berpr\xc3\xbc"
    "fen; \xf0\x9f\x98\x80 ok",
    "   \ttab\x01"
    "ctl",
    "---------",
    "301 cut",
    "abcdefghijklmnop\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
    "---------",
});

// Entry 300 as the edit control holds it: the stream ends its lines with LF.
const std::string UTF8_ENTRY_300_BYTES =
    "300 Gr\xc3\xb6\xc3\x9f"
    "e \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xef\xbc\xa1\n"
    "   Cafe\xcc\x81 \xe2\x80\x93 \xc3\x9c"
    "berpr\xc3\xbc"
    "fen; \xf0\x9f\x98\x80 ok\n"
    "   \ttab\x01"
    "ctl\n";

const std::string INVALID_FILE = crlf({
    "400 Broken: \xe6\x97|\xff|\xf0\x9f\x98|\xc0\xaf|\xed\xa0\x80| end",
    "---------",
});

// Code page 437: a box of double lines round "Gr\x94\xe1" "e caf\x82".
const std::string CP437_FILE = crlf({
    "500 \xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb",
    "    \xba Gr\x94\xe1"
    "e caf\x82 \xba",
    "    \xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc \xb0\xb1\xb2",
    "---------",
});

TEST(ShowCommand, ScreenPicturesOfText) {
    struct TextCase {
        const char* golden;
        const std::string* file;
        std::vector<std::string> args;
    };
    const std::vector<TextCase> cases = {
        {"screen_text_utf8.txt", &UTF8_FILE, {"--screen", "--size", "40x5", "300"}},
        {"screen_text_invalid.txt",
         &INVALID_FILE,
         {"--screen", "--encoding", "UTF-8", "--size", "50x3", "400"}},
        {"screen_text_cp437.txt", &CP437_FILE, {"--screen", "--size", "30x5", "500"}},
        {"screen_text_wide_cut.txt", &UTF8_FILE, {"--screen", "--size", "20x3", "301"}},
    };
    for (const TextCase& c : cases) {
        TempDirectory dir;
        dir.write("ERROR.TXT", *c.file);
        const ProgramRun run = show(c.args, options_in(dir.str()));
        EXPECT_EQ(run.status, 0) << c.golden << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.golden;
        expect_golden(c.golden, run.out);
    }
}

// One row of a --screen picture that holds `needle`, or empty.
std::string row_with(const std::string& picture, const std::string& needle) {
    std::istringstream rows(picture);
    std::string row;
    while (std::getline(rows, row))
        if (row.find(needle) != std::string::npos) return row;
    return "";
}

// --encoding wins over ERRTXT_ENCODING, which wins over auto; the bytes the
// edit control holds never change with the encoding.
TEST(ShowCommand, EncodingFromTheOptionOrTheEnvironment) {
    TempDirectory dir;
    dir.write("ERROR.TXT", UTF8_FILE);
    struct EncodingCase {
        const char* name;
        std::vector<std::string> args;
        const char* variable;  // ERRTXT_ENCODING, or null for unset
        std::string row;       // expected in the picture
    };
    const std::vector<EncodingCase> cases = {
        {"auto on valid UTF-8",
         {},
         nullptr,
         "300 Gr\xc3\xb6\xc3\x9f"
         "e"},
        {"the variable", {}, "CP437", "300 Gr\xe2\x94\x9c\xe2\x95\xa2"},
        {"an empty variable is auto",
         {},
         "",
         "300 Gr\xc3\xb6\xc3\x9f"
         "e"},
        {"the option wins",
         {"--encoding", "utf8"},
         "CP437",
         "300 Gr\xc3\xb6\xc3\x9f"
         "e"},
        // Latin-1 reads 0x9F as a C1 control: drawn as U+FFFD, never sent out.
        {"any iconv name",
         {"--encoding", "ISO-8859-1"},
         nullptr,
         "300 Gr\xc3\x83\xc2\xb6\xc3\x83\xef\xbf\xbd"
         "e"},
    };
    for (const EncodingCase& c : cases) {
        ProgramOptions options = options_in(dir.str());
        if (c.variable != nullptr) options.set_env.emplace_back("ERRTXT_ENCODING", c.variable);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--screen", "300"});
        const ProgramRun screen = show(args, options);
        EXPECT_EQ(screen.status, 0) << c.name << ": " << screen.err;
        EXPECT_NE(row_with(screen.out, c.row), "") << c.name << "\n" << screen.out;

        args = c.args;
        args.insert(args.end(), {"--raw", "300"});
        const ProgramRun raw = show(args, options);
        EXPECT_EQ(raw.out, UTF8_ENTRY_300_BYTES) << c.name;
    }
}

TEST(ShowCommand, UnknownEncodingIsAUsageError) {
    TempDirectory dir;
    dir.write("ERROR.TXT", UTF8_FILE);
    ProgramOptions from_variable = options_in(dir.str());
    from_variable.set_env.emplace_back("ERRTXT_ENCODING", "KLINGON");
    const struct {
        std::vector<std::string> args;
        ProgramOptions options;
        std::string err;
    } cases[] = {
        {{"--encoding", "no-such-code", "300"},
         options_in(dir.str()),
         "errtxt: unknown encoding 'no-such-code' (auto, UTF-8, CP437 or any name iconv knows)\n"},
        {{"300"},
         from_variable,
         "errtxt: unknown encoding 'KLINGON' (auto, UTF-8, CP437 or any name iconv knows)\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = show(c.args, c.options);
        EXPECT_EQ(run.status, 2) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

// The trace says which encoding auto chose, and a named one as it is spelt.
TEST(ShowCommand, TraceNamesTheEncoding) {
    const struct {
        const std::string* file;
        std::vector<std::string> args;
        const char* note;
    } cases[] = {
        // Under auto the edit control chooses on the text of each import.
        {&UTF8_FILE, {"--trace", "300"}, " event encoding UTF-8 (auto)"},
        {&CP437_FILE, {"--trace", "500"}, " event encoding CP437 (auto)"},
        {&CP437_FILE, {"--trace", "--encoding", "cp437", "500"}, "\nencoding CP437"},
        {&UTF8_FILE, {"--trace", "--encoding", "ISO-8859-15", "300"}, "\nencoding ISO-8859-15"},
    };
    for (const auto& c : cases) {
        TempDirectory dir;
        dir.write("ERROR.TXT", *c.file);
        const ProgramRun run = show(c.args, options_in(dir.str()));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(("\n" + run.err).find(std::string(c.note) + "\n"), std::string::npos)
            << c.note << "\n"
            << run.err;
    }
}

// Auto judges each entry on its own text: a CP437 entry in a file of UTF-8
// entries is drawn as CP437, and a stray byte in one UTF-8 entry leaves
// the others, and that entry's letters, drawn as UTF-8.
TEST(ShowCommand, AutoChoosesForEachEntry) {
    TempDirectory dir;
    dir.write("ERROR.TXT", crlf({
                               "1 Gr\xc3\xb6\xc3\x9f"
                               "e",
                               "---------",
                               "2 Gr\x94\xe1"
                               "e",
                               "---------",
                               "3 Gr\xc3\xb6\xc3\x9f"
                               "e \xff end",
                               "---------",
                           }));
    const ProgramRun run =
        show({"--screen", "--size", "20x3", "1", "2", "3"}, options_in(dir.str()));
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* drawn : {"1 Gr\xc3\xb6\xc3\x9f"
                              "e ",
                              "2 Gr\xc3\xb6\xc3\x9f"
                              "e ",
                              "3 Gr\xc3\xb6\xc3\x9f"
                              "e \xef\xbf\xbd end"})
        EXPECT_NE(run.out.find(drawn), std::string::npos) << drawn << "\n" << run.out;
}

// The shipped sample as the README pictures it.
TEST(ShowCommand, ScreenPictureOfTheSample) {
    const ProgramRun run =
        show({"--screen", "101"}, options_in(std::string(ERRTXT_SOURCE_DIR) + "/examples"));
    EXPECT_EQ(run.status, 0) << run.err;
    expect_golden("screen_example_101.txt", run.out);
}

// The terminal library exports a C function named beep; the module's tone
// must reach the platform's (errtxt_beep, the presenter), not ring the
// terminal library's. Binding every symbol at load time shows where the
// module's reference went, and that it asked for no plain beep at all.
TEST(ShowCommand, ModuleToneBindsToThePlatform) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    ProgramOptions options = options_in(dir.str());
    options.set_env.emplace_back("LD_BIND_NOW", "1");
    options.set_env.emplace_back("LD_DEBUG", "bindings");
    const ProgramRun run = show({"101"}, options);
    ASSERT_EQ(run.status, 0);
    std::istringstream lines(run.err);
    std::string line;
    std::string binding;
    std::string plain_binding;
    while (std::getline(lines, line)) {
        if (line.find("/errtxt.so ") == std::string::npos) continue;
        if (line.find("symbol `errtxt_beep'") != std::string::npos) binding = line;
        if (line.find("symbol `beep'") != std::string::npos) plain_binding = line;
    }
    ASSERT_FALSE(binding.empty()) << "the module's beep was never bound";
    EXPECT_NE(binding.find("liberrtxt-platform"), std::string::npos) << binding;
    EXPECT_EQ(plain_binding, "");
}

// --trace: one line per message, in the order the messages began.
struct TracedMessage {
    std::string kind;
    std::string role;
    std::string message;
    std::size_t depth;
    std::string answer;
};

// Lines of calls ("call ...") and events ("event ...") go to `calls`,
// without their indentation, when it is given.
std::vector<TracedMessage> parse_trace(const std::string& err, std::vector<std::string>& notes,
                                       std::vector<std::string>* calls = nullptr) {
    static const std::regex call_pattern(R"(^ *((call|event) .*)$)");
    static const std::regex line_pattern(
        R"(^( *)(sent|posted|dispatched) 0x[0-9A-F]{8} \(([^)]*)\) (\S+) p1=0x[0-9A-F]+ p2=0x[0-9A-F]+ -> (.*)$)");
    std::vector<TracedMessage> messages;
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (std::regex_match(line, match, call_pattern)) {
            if (calls != nullptr) calls->push_back(match[1]);
        } else if (std::regex_match(line, match, line_pattern)) {
            messages.push_back({match[2], match[3], match[4],
                                static_cast<std::size_t>(match[1].length()) / 2, match[5]});
        } else {
            notes.push_back(line);
        }
    }
    return messages;
}

std::string describe(const std::vector<TracedMessage>& messages) {
    std::string text;
    for (const auto& m : messages)
        text += std::string(m.depth * 2, ' ') + m.kind + " (" + m.role + ") " + m.message + "\n";
    return text;
}

TEST(ShowCommand, TraceShowsTheConversationInOrder) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const ProgramRun run = show({"--trace", "101"}, options_in(dir.str()));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n");

    std::vector<std::string> notes;
    std::vector<std::string> calls;
    const std::vector<TracedMessage> messages = parse_trace(run.err, notes, &calls);
    // The encoding asked for, set before the module runs.
    EXPECT_EQ(notes,
              (std::vector<std::string>{"encoding auto", "ZORMain \"101\"", "ZORMain -> 0"}));

    // The messages that make up a viewport's life, in the order they began.
    const std::vector<std::string> key_messages = {"HV_SET_OBJECT_COMM_WINDOW",
                                                   "HV_QUERY",
                                                   "HV_UPDATE_OBJECT_COMM_CHAIN",
                                                   "WN_LOAD_ENTRY",
                                                   "ED_SET_TRANSFER_BUFFER",
                                                   "ED_IMPORT",
                                                   "ED_SET_CHANGED",
                                                   "WN_CLOSE",
                                                   "WN_DESTROY"};
    std::vector<TracedMessage> seen;
    for (const auto& m : messages)
        if (std::find(key_messages.begin(), key_messages.end(), m.message) != key_messages.end())
            seen.push_back(m);
    const std::string expected =
        // ZORMain's join: the frame offered to the help viewer, then asked back.
        "sent (help viewer) HV_SET_OBJECT_COMM_WINDOW\n"
        "sent (help viewer) HV_QUERY\n"
        // Exactly one load, posted by ZORMain and run later by the loop.
        "posted (CLASS_ZOR client) WN_LOAD_ENTRY\n"
        "dispatched (CLASS_ZOR client) WN_LOAD_ENTRY\n"
        "  sent (edit control) ED_SET_TRANSFER_BUFFER\n"
        "  sent (edit control) ED_IMPORT\n"
        "  sent (edit control) ED_SET_CHANGED\n"
        // The host closes the frame; the frame hands WN_CLOSE to its client,
        // which destroys the frame (a call, inside which the messages nest):
        // WN_DESTROY to the frame, then its children.
        "sent (frame) WN_CLOSE\n"
        "  sent (CLASS_ZOR client) WN_CLOSE\n"
        "      sent (frame) WN_DESTROY\n"
        "      sent (CLASS_ZOR client) WN_DESTROY\n"
        // The client's leave: who is current? The question climbs through
        // the frame to the help viewer; the update goes to the answer, the
        // frame, which hands it to its client.
        "        sent (CLASS_ZOR client) HV_QUERY\n"
        "          sent (frame) HV_QUERY\n"
        "            sent (help viewer) HV_QUERY\n"
        "        sent (frame) HV_UPDATE_OBJECT_COMM_CHAIN\n"
        "          sent (CLASS_ZOR client) HV_UPDATE_OBJECT_COMM_CHAIN\n"
        "      sent (edit control) WN_DESTROY\n"
        // The host's end: it destroys the help viewer window.
        "  sent (help viewer) WN_DESTROY\n";
    EXPECT_EQ(describe(seen), expected) << describe(messages);

    std::size_t loads = 0;
    for (const auto& m : messages)
        if (m.message == "WN_LOAD_ENTRY" && m.kind == "posted") ++loads;
    EXPECT_EQ(loads, 1u);

    // Each line carries the answer: the HV_QUERY in the join answers the
    // frame, which is what HV_SET_OBJECT_COMM_WINDOW was given.
    const std::regex set_line(
        R"(sent 0x[0-9A-F]{8} \(help viewer\) HV_SET_OBJECT_COMM_WINDOW p1=(0x[0-9A-F]+) p2=0x0 -> 0x0)");
    const std::regex query_line(
        R"(sent 0x[0-9A-F]{8} \(help viewer\) HV_QUERY p1=0x80000 p2=0x0 -> (0x[0-9A-F]+))");
    std::smatch set_match;
    std::smatch query_match;
    ASSERT_TRUE(std::regex_search(run.err, set_match, set_line)) << run.err;
    ASSERT_TRUE(std::regex_search(run.err, query_match, query_line)) << run.err;
    EXPECT_EQ(set_match[1], query_match[1]);
    EXPECT_NE(run.err.find(") WN_LOAD_ENTRY p1=0x0 p2=0x0 -> queued\n"), std::string::npos);
}

// When the module ends the process inside a message, the trace kept for the
// unfinished call is still written, marked as not returned.
TEST(ShowCommand, TraceOfAnOpenFailureEndsWithTheUnfinishedLoad) {
    TempDirectory dir;
    const std::string path = dir.write("ERROR.TXT", SAMPLE);
    LockedErrorFile lock(path);
    ASSERT_TRUE(lock.locked());
    const ProgramRun run = show({"--trace", "101"}, options_in(dir.str()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Error opening input file\nExiting");
    std::vector<std::string> notes;
    const std::vector<TracedMessage> messages = parse_trace(run.err, notes);
    ASSERT_FALSE(messages.empty()) << run.err;
    EXPECT_EQ(messages.back().kind, "dispatched") << run.err;
    EXPECT_EQ(messages.back().message, "WN_LOAD_ENTRY") << run.err;
    EXPECT_EQ(messages.back().answer, "(did not return)") << run.err;
}

// The size of the module's buffer for the path search's answer.
constexpr std::size_t SEARCH_BUFFER_SIZE = SEARCH_RESULT_SIZE;

// --trace also shows the module's calls that are not messages, each with its
// answer, and the file's open and close as the process saw them.
TEST(ShowCommand, TraceShowsTheModulesCalls) {
    TempDirectory dir;
    dir.write("here/ERROR.TXT", SAMPLE);
    dir.write("listed/ERROR.TXT", SAMPLE);
    std::filesystem::create_directories(dir.path() / "empty");
    const std::string here = dir.str() + "/here";
    const std::string listed = dir.str() + "/listed";
    const std::string empty = dir.str() + "/empty";
    struct TraceCase {
        const char* name;
        std::string directory;
        std::optional<std::string> dpath;
        std::string search;  // the path search's line
        int status;
        bool opened;  // the file was opened and closed
    };
    // The search as the module makes it: its flags, the variable, the name
    // and the size of its buffer.
    const std::string call = "call search_path(0x3, \"DPATH\", \"ERROR.TXT\", buffer of " +
                             std::to_string(SEARCH_BUFFER_SIZE) + ") -> ";
    const std::vector<TraceCase> cases = {
        {"found in the current directory", here, std::nullopt, call + "0 (found) \"ERROR.TXT\"", 0,
         true},
        {"found through DPATH", empty, empty + ":" + listed,
         call + "0 (found) \"" + listed + "/ERROR.TXT\"", 0, true},
        {"nowhere, DPATH not set", empty, std::nullopt,
         call + "3 (no such variable): \"DPATH\" is not set", 2, false},
        {"nowhere in DPATH", empty, empty, call + "2 (not found)", 2, false},
    };
    for (const TraceCase& c : cases) {
        const ProgramRun run = show({"--trace", "101"}, options_in(c.directory, c.dpath));
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        std::vector<std::string> notes;
        std::vector<std::string> calls;
        parse_trace(run.err, notes, &calls);
        ASSERT_FALSE(calls.empty()) << c.name;
        // The module's search (the host looks for the file first, to choose
        // the encoding, with a buffer of its own).
        const auto search = std::find_if(calls.begin(), calls.end(), [&](const std::string& line) {
            return line.rfind(call, 0) == 0;
        });
        ASSERT_NE(search, calls.end()) << c.name << "\n" << run.err;
        EXPECT_EQ(*search, c.search) << c.name;
        const auto has = [&](const std::string& start) {
            return std::any_of(calls.begin(), calls.end(),
                               [&](const std::string& line) { return line.rfind(start, 0) == 0; });
        };
        EXPECT_EQ(has("call register_window_class(1, \"CLASS_ZOR\""), c.opened) << c.name;
        EXPECT_EQ(has("call set_reserved_word("), c.opened) << c.name;
        EXPECT_EQ(has("call create_frame_window("), c.opened) << c.name;
        EXPECT_EQ(has("call destroy_window("), true) << c.name;
        const std::string file =
            std::filesystem::canonical(
                std::filesystem::path(c.opened ? (c.dpath ? listed : here) : empty))
                .string() +
            "/ERROR.TXT";
        EXPECT_EQ(has("event file opened: " + file + " as descriptor "), c.opened) << c.name << "\n"
                                                                                   << run.err;
        EXPECT_EQ(has("event file closed: " + file + " (descriptor "), c.opened) << c.name;
    }
}

// The file is read-locked while it is open: the trace says so.
TEST(ShowCommand, TraceShowsTheFilesLock) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const ProgramRun run = show({"--trace", "100"}, options_in(dir.str()));
    ASSERT_EQ(run.status, 0) << run.err;
    static const std::regex opened(
        R"(event file opened: \S+/ERROR\.TXT as descriptor \d+, read-locked\n)");
    EXPECT_TRUE(std::regex_search(run.err, opened)) << run.err;
}

// Short of descriptors, the trace still tells the file's open and close,
// and says what it could not see rather than leave it out.
TEST(ShowCommand, TraceShortOfDescriptorsSaysWhatItMisses) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    static const std::regex opened(R"(event file opened: \S+/ERROR\.TXT as descriptor \d+)");
    static const std::regex closed(R"(event file closed: \S+/ERROR\.TXT)");
    int shown = 0;
    for (int limit = 4; limit <= 16; ++limit) {
        const std::string command =
            "ulimit -n " + std::to_string(limit) + " && exec \"$0\" show --trace 100";
        const ProgramRun run =
            run_program("/bin/sh", {"-c", command, ERRTXT_PROGRAM}, options_in(dir.str()));
        // Too few to load the module or open the file; or, in a sanitized
        // build, too few for the sanitizer's own checks, whose false reports
        // then break into the trace.
        if (run.status != 0 || run.err.find("runtime error:") != std::string::npos) continue;
        ++shown;
        const bool missed = run.err.find("open files not watched (") != std::string::npos;
        EXPECT_TRUE(missed || std::regex_search(run.err, opened)) << limit << "\n" << run.err;
        EXPECT_TRUE(missed || std::regex_search(run.err, closed)) << limit << "\n" << run.err;
        // The lock is told, or that it could not be seen; never left out.
        EXPECT_TRUE(missed || run.err.find(", read-locked\n") != std::string::npos ||
                    run.err.find(", lock not seen (Too many open files)\n") != std::string::npos)
            << limit << "\n"
            << run.err;
    }
    EXPECT_GT(shown, 0);
}

// --file: the module's search for ERROR.TXT answers another file.
TEST(ShowCommand, FileOfAnotherName) {
    TempDirectory dir;
    dir.write("ERROR.TXT", crlf({"101 the file in the current directory"}));
    dir.write("texts/printer.msg", SAMPLE);
    const ProgramOptions options = options_in(dir.str());
    const ProgramRun run = show({"--file", "texts/printer.msg", "101"}, options);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "101 Disk not ready\n   The drive holds no medium.\n\n   Insert a medium and try again.\n");
    const ProgramRun missing = show({"--file", "texts/printer.msg", "999"}, options);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "errtxt: no entry for key '999' in texts/printer.msg\n");
    const ProgramRun traced = show({"--trace", "--file", "texts/printer.msg", "101"}, options);
    EXPECT_NE(traced.err.find("call search_path(0x3, \"DPATH\", \"ERROR.TXT\", buffer of " +
                              std::to_string(SEARCH_BUFFER_SIZE) +
                              ") -> 0 (found) \"texts/printer.msg\", the host's answer for this "
                              "name\n"),
              std::string::npos)
        << traced.err;

    struct RefusedCase {
        std::string path;
        std::string err;
    };
    const std::vector<RefusedCase> refused = {
        {"nowhere.msg", "errtxt: --file nowhere.msg: No such file or directory\n"},
        {"texts", "errtxt: --file texts: not a regular file\n"},
        {"bad\x1b]0;x\x07", "errtxt: --file bad\\x1B]0;x\\x07: No such file or directory\n"},
    };
    for (const RefusedCase& c : refused) {
        const ProgramRun run_refused = show({"--file", c.path, "101"}, options);
        EXPECT_EQ(run_refused.status, 2) << c.path;
        EXPECT_EQ(run_refused.out, "") << c.path;
        EXPECT_EQ(run_refused.err, c.err) << c.path;
    }
}

// --module: another module of the same interface, by path or by name in
// the module path.
TEST(ShowCommand, AnotherModule) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const std::string module = std::string(ERRTXT_TEST_VIEWPORT_MODULE);
    const std::string folder = std::filesystem::path(module).parent_path().string();
    ProgramOptions options = options_in(dir.str());
    const ProgramRun by_path = show({"--module", module, "anything"}, options);
    EXPECT_EQ(by_path.status, 0) << by_path.err;
    EXPECT_EQ(by_path.out, "viewport module: anything\n");
    options.set_env.emplace_back("ERRTXT_MODULE_PATH", folder);
    const ProgramRun by_name = show({"--module", "viewport_module", "other"}, options);
    EXPECT_EQ(by_name.status, 0) << by_name.err;
    EXPECT_EQ(by_name.out, "viewport module: other\n");
    const ProgramRun empty_entry = show({"--module", module, "none"}, options);
    EXPECT_EQ(empty_entry.status, 1) << "imports nothing for the key 'none'";

    const ProgramRun unknown = show({"--module", "no_such_module", "1"}, options);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err.rfind("errtxt: cannot load the module no_such_module: ", 0), 0u)
        << unknown.err;
    const ProgramRun no_file = show({"--module", dir.str() + "/none.so", "1"}, options);
    EXPECT_EQ(no_file.status, 2);
    EXPECT_EQ(no_file.err, "errtxt: cannot load the module " + dir.str() +
                               "/none.so: " + dir.str() + "/none.so: No such file or directory\n");
}

}  // namespace
