// `errtxt check` and `errtxt list` run as a user runs them: the built program
// on the fixture files in testdata/, its output compared byte for byte with
// the expected files beside them.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/program_runner.h"
#include "lookup/entry_lookup.h"
#include "tools/entry_analysis.h"
#include "tools/error_file.h"

namespace {

const std::string PROGRAM = ERRTXT_PROGRAM;
const std::string TESTDATA = ERRTXT_TESTDATA_DIR;
const std::string CHECK_DATA = TESTDATA + "/check";
const std::string LIST_DATA = TESTDATA + "/list";
const std::string EXAMPLE_FILE = std::string(ERRTXT_SOURCE_DIR) + "/examples/ERROR.TXT";

std::string file_text(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(read_file_bytes(path, bytes), 0) << path;
    return bytes;
}

// Runs in `directory` with DPATH removed, so no run depends on the caller's.
ProgramRun run_in(const std::string& directory, const std::vector<std::string>& args,
                  std::vector<std::pair<std::string, std::string>> set_env = {}) {
    ProgramOptions options;
    options.directory = directory;
    options.set_env = std::move(set_env);
    if (options.set_env.empty()) options.unset_env = {"DPATH"};
    return run_program(PROGRAM, args, options);
}

// A report with every mention of the file `from` renamed `to`.
std::string report_named(std::string report, const std::string& from, const std::string& to) {
    for (std::size_t at = report.find(from); at != std::string::npos; at = report.find(from, at + to.size()))
        report.replace(at, from.size(), to);
    return report;
}

// One fixture per trap: `check NAME.txt` prints exactly NAME.out.
struct CheckGolden {
    const char* name;
    int status;
};

void PrintTo(const CheckGolden& c, std::ostream* os) { *os << c.name; }

const CheckGolden CHECK_GOLDEN[] = {
    {"clean", 0},   // the sample entries, CR LF line ends, a final 0x1A
    {"duplicate_key", 1},
    {"prefix_key", 1},      // 12 after 123
    {"body_line_key", 1},   // a body line begins with a later key
    {"long_line_key", 1},   // a long line's piece from byte 219 begins with a later key
    {"blank_before_key", 1},
    {"key_too_long", 1},
    // Claims about keys, with the key that does show the entry: a 16-byte
    // key's entry by its first 15 bytes, a shorter key shadowed by a long
    // one, and an entry line that no key of at most 15 bytes reaches.
    {"reached_by_other_key", 1},
    {"byte_order_mark", 1},
    {"cut_text", 1},
    {"last_line_unended", 1},
    {"nul_byte", 1},
    {"separator_look_alike", 1},   // eight hyphens, and a blank before nine
    {"entry_line_218", 1},
    {"body_line_216", 1},
    {"piece_separator", 1},   // a long line's piece from byte 217 begins with nine hyphens
    {"lone_cr", 1},           // inside a line shows; CR CR LF shows nothing
    {"lost_last_line_marks", 1},   // a CR and a 0x1A in a last line that is lost anyway
    {"inner_end_mark", 1},
    {"empty", 1},
};

class CheckFixtures : public ::testing::TestWithParam<CheckGolden> {};

TEST_P(CheckFixtures, PrintsExactlyTheExpectedFindings) {
    const CheckGolden& c = GetParam();
    const ProgramRun run = run_in(CHECK_DATA, {"check", std::string(c.name) + ".txt"});
    EXPECT_EQ(run.out, file_text(CHECK_DATA + "/" + c.name + ".out"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(Traps, CheckFixtures, ::testing::ValuesIn(CHECK_GOLDEN),
                         [](const auto& info) { return std::string(info.param.name); });

struct ListGolden {
    const char* name;
    std::vector<std::string> args;
    const char* golden;
};

void PrintTo(const ListGolden& c, std::ostream* os) { *os << c.name; }

const ListGolden LIST_GOLDEN[] = {
    {"CleanTable", {"list", "../check/clean.txt"}, "clean.out"},
    {"MarksTable", {"list", "marks.txt"}, "marks.out"},
    {"MarksJson", {"list", "--json", "marks.txt"}, "marks.json.out"},
    {"EscapesTable", {"list", "escapes.txt"}, "escapes.out"},
    {"EscapesJson", {"list", "--json", "escapes.txt"}, "escapes.json.out"},
    {"DuplicateTable", {"list", "../check/duplicate_key.txt"}, "duplicate_key.out"},
    {"ByteOrderMarkTable", {"list", "../check/byte_order_mark.txt"}, "byte_order_mark.out"},
    {"ReachedTable", {"list", "../check/reached_by_other_key.txt"}, "reached_by_other_key.out"},
    {"ReachedJson", {"list", "--json", "../check/reached_by_other_key.txt"}, "reached_by_other_key.json.out"},
};

class ListFixtures : public ::testing::TestWithParam<ListGolden> {};

TEST_P(ListFixtures, PrintsExactlyTheExpectedRows) {
    const ListGolden& c = GetParam();
    const ProgramRun run = run_in(LIST_DATA, c.args);
    EXPECT_EQ(run.out, file_text(LIST_DATA + "/" + c.golden));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, ListFixtures, ::testing::ValuesIn(LIST_GOLDEN),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckProgram, FileThatCannotBeRead) {
    const ProgramRun missing = run_in(CHECK_DATA, {"check", "missing.txt"});
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "errtxt: missing.txt: No such file or directory\n");
    EXPECT_EQ(missing.status, 2);

    const ProgramRun directory = run_in(CHECK_DATA, {"check", "."});
    EXPECT_EQ(directory.out, "");
    EXPECT_EQ(directory.err, "errtxt: .: Is a directory\n");
    EXPECT_EQ(directory.status, 2);
}

TEST(CheckProgram, FileReadFromAPipe) {
    // A pipe cannot be read at an offset; the tools read it in order, as
    // the lookup does.
    for (const char* command : {"check", "list"}) {
        SCOPED_TRACE(command);
        ProgramOptions options;
        options.directory = CHECK_DATA;
        options.unset_env = {"DPATH"};
        const std::string script = "cat duplicate_key.txt | \"$0\" " + std::string(command) + " /dev/stdin";
        const ProgramRun run = run_program("/bin/sh", {"-c", script, PROGRAM}, options);
        EXPECT_EQ(run.err, "");
        if (std::string(command) == "check") {
            EXPECT_EQ(run.out, report_named(file_text(CHECK_DATA + "/duplicate_key.out"), "duplicate_key.txt",
                                            "/dev/stdin"));
            EXPECT_EQ(run.status, 1);
        } else {
            EXPECT_EQ(run.out, file_text(LIST_DATA + "/duplicate_key.out"));
            EXPECT_EQ(run.status, 0);
        }
    }
}

TEST(CheckProgram, FileLockedForWriting) {
    // The module cannot open a file while another process holds a write
    // lock on it; the tools open it the same way and say so.
    char path[] = "/tmp/errtxt-locked-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "100 a\n", 6), 6);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    for (const char* command : {"check", "list"}) {
        const ProgramRun run = run_in("/", {command, path});
        EXPECT_EQ(run.out, "") << command;
        EXPECT_EQ(run.err,
                  "errtxt: " + std::string(path) + ": the file is locked for writing by another process\n")
            << command;
        EXPECT_EQ(run.status, 2) << command;
    }
    close(fd);
    unlink(path);
}

TEST(CheckProgram, SeveralFilesEachWithItsSummary) {
    const std::string clean = file_text(CHECK_DATA + "/clean.out");
    const std::string duplicate = file_text(CHECK_DATA + "/duplicate_key.out");

    const ProgramRun both = run_in(CHECK_DATA, {"check", "clean.txt", "duplicate_key.txt"});
    EXPECT_EQ(both.out, clean + duplicate);
    EXPECT_EQ(both.status, 1);

    // An unreadable file makes the status 2; the other files are still checked.
    const ProgramRun with_missing =
        run_in(CHECK_DATA, {"check", "clean.txt", "missing.txt", "duplicate_key.txt"});
    EXPECT_EQ(with_missing.out, clean + duplicate);
    EXPECT_EQ(with_missing.err, "errtxt: missing.txt: No such file or directory\n");
    EXPECT_EQ(with_missing.status, 2);
}

TEST(CheckProgram, ReportThatCannotBeWritten) {
    // A full standard output must not pass for a report delivered.
    for (const char* command : {"check", "list"}) {
        SCOPED_TRACE(command);
        ProgramOptions options;
        options.directory = CHECK_DATA;
        const ProgramRun run = run_program(
            "/bin/sh", {"-c", "exec \"$0\" " + std::string(command) + " clean.txt >/dev/full", PROGRAM},
            options);
        EXPECT_EQ(run.err, "errtxt: standard output: No space left on device\n");
        EXPECT_EQ(run.status, 2);
    }
}

TEST(ListProgram, FileThatCannotBeRead) {
    const ProgramRun run = run_in(LIST_DATA, {"list", "--json", "missing.txt"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "errtxt: missing.txt: No such file or directory\n");
    EXPECT_EQ(run.status, 2);
}

// Without FILE the tools take the ERROR.TXT the module would find.
class ErrorFileSearch : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/errtxt-tools-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        for (const char* sub : {"/work", "/first", "/second"})
            ASSERT_EQ(mkdir((root_ + sub).c_str(), 0755), 0);
    }
    void TearDown() override {
        for (const char* sub : {"/work", "/first", "/second"}) {
            unlink((root_ + sub + "/ERROR.TXT").c_str());
            rmdir((root_ + sub).c_str());
        }
        rmdir(root_.c_str());
    }
    void place(const char* sub, const char* fixture) {
        std::ofstream(root_ + sub + "/ERROR.TXT", std::ios::binary) << file_text(CHECK_DATA + "/" + fixture);
    }
    // A fixture's expected report, under the name the search gives its file.
    std::string report_as(const char* fixture, const std::string& name) {
        const std::string old_name = std::string(fixture).substr(0, std::string(fixture).size() - 4) + ".txt";
        return report_named(file_text(CHECK_DATA + "/" + fixture), old_name, name);
    }
    std::string root_;
};

TEST_F(ErrorFileSearch, CurrentDirectoryFirst) {
    place("/work", "duplicate_key.txt");
    place("/first", "clean.txt");
    const ProgramRun run = run_in(root_ + "/work", {"check"}, {{"DPATH", root_ + "/first"}});
    EXPECT_EQ(run.out, report_as("duplicate_key.out", "ERROR.TXT"));
    EXPECT_EQ(run.status, 1);
}

TEST_F(ErrorFileSearch, DpathInItsOrder) {
    place("/first", "prefix_key.txt");
    place("/second", "clean.txt");
    const std::string dpath = root_ + "/none::" + root_ + "/first:" + root_ + "/second";
    const ProgramRun run = run_in(root_ + "/work", {"check"}, {{"DPATH", dpath}});
    EXPECT_EQ(run.out, report_as("prefix_key.out", root_ + "/first/ERROR.TXT"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);

    const ProgramRun list = run_in(root_ + "/work", {"list"}, {{"DPATH", dpath}});
    EXPECT_NE(list.out.find("   4  12 "), std::string::npos) << list.out;
    EXPECT_EQ(list.status, 0);
}

TEST_F(ErrorFileSearch, NotFoundAnywhere) {
    const ProgramRun unset = run_in(root_ + "/work", {"check"});
    EXPECT_EQ(unset.out, "");
    EXPECT_EQ(unset.err, "errtxt: ERROR.TXT: not found in the current directory, and DPATH is not set\n");
    EXPECT_EQ(unset.status, 2);

    const ProgramRun listed =
        run_in(root_ + "/work", {"list"}, {{"DPATH", root_ + "/first:" + root_ + "/second"}});
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(
        listed.err,
        "errtxt: ERROR.TXT: not found in the current directory or in the directories that DPATH lists\n");
    EXPECT_EQ(listed.status, 2);
}

// What `check` and `list` claim a viewport shows must be what `errtxt lookup`
// prints for the same key.
struct AgreementFile {
    std::string path;
    int claims;   // findings of check that claim what a viewport shows; -1: any number
};

void PrintTo(const AgreementFile& c, std::ostream* os) { *os << c.path; }

class LookupAgreement : public ::testing::TestWithParam<AgreementFile> {};

ProgramRun lookup_raw(const std::string& file, const std::string& key) {
    return run_in("/", {"lookup", "--raw", file, "--", key});
}

TEST_P(LookupAgreement, ChecksClaimsMatchLookupOutput) {
    const std::string file = GetParam().path;
    if (access(file.c_str(), R_OK) != 0) GTEST_SKIP() << file << " does not exist yet";
    const FileAnalysis analysis = analyse_error_file(file_text(file));
    const ProgramRun check = run_in("/", {"check", file});
    ASSERT_NE(check.status, 2) << check.err;

    const std::regex cut(R"(:(\d+): error: entry '([^']*)' is cut at the size limit: )"
                         R"(a viewport shows (\d+) bytes, line (\d+) is the last one shown( \(in part\))?)");
    const std::regex first(R"(:\d+: error: (?:duplicate key '([^']*)': it|key '([^']*)') finds line (\d+))"
                           R"( first(?:: from byte (\d+))?)");
    // The key a finding names as showing the entry: its text begins with
    // the finding's line.
    const std::regex reaching(R"(:(\d+): error: .*; a key of '([^']*)' would show it$)");
    const std::regex nothing(R"(:\d+: error: key '([^']*)' finds nothing)");
    std::istringstream lines(check.out);
    std::size_t claims = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, cut)) {
            ++claims;
            const ProgramRun shown = lookup_raw(file, m[2]);
            ASSERT_EQ(shown.status, 0) << line;
            EXPECT_EQ(std::to_string(shown.out.size()), m[3].str()) << line;
            const std::string& last = analysis.lines.at(std::stoul(m[4]) - 1).text;
            if (m[5].matched) {
                // The text ends inside the line: with one of its pieces.
                EXPECT_NE(shown.out.back(), '\n') << line;
                EXPECT_NE(last.find(shown.out.substr(shown.out.size() - 100)), std::string::npos) << line;
            } else {
                ASSERT_GE(shown.out.size(), last.size() + 1);
                EXPECT_EQ(shown.out.substr(shown.out.size() - last.size() - 1), last + "\n") << line;
            }
        } else if (std::regex_search(line, m, first)) {
            ++claims;
            const ProgramRun shown = lookup_raw(file, m[1].matched ? m[1] : m[2]);
            ASSERT_EQ(shown.status, 0) << line;
            const std::string& found = analysis.lines.at(std::stoul(m[3]) - 1).text;
            const std::size_t from = m[4].matched ? std::stoul(m[4]) - 1 : 0;
            const std::string piece = found.substr(from, SEARCH_READ_LIMIT - 1);
            EXPECT_EQ(shown.out.substr(0, piece.size()), piece) << line;
        } else if (std::regex_search(line, m, nothing)) {
            ++claims;
            const ProgramRun shown = lookup_raw(file, m[1]);
            EXPECT_EQ(shown.status, 1) << line;
            EXPECT_EQ(shown.out, "") << line;
        }
        if (std::regex_search(line, m, reaching)) {
            ++claims;
            const ProgramRun shown = lookup_raw(file, m[2]);
            ASSERT_EQ(shown.status, 0) << line;
            const std::string& entry_line = analysis.lines.at(std::stoul(m[1]) - 1).text;
            const std::string piece = entry_line.substr(0, SEARCH_READ_LIMIT - 1);
            EXPECT_EQ(shown.out.substr(0, piece.size()), piece) << line;
        }
    }

    // And `list`: each entry's length is the size of the text lookup prints.
    const ProgramRun list = run_in("/", {"list", "--json", file});
    const std::regex length_field(R"("length": (null|\d+))");
    auto field = std::sregex_iterator(list.out.begin(), list.out.end(), length_field);
    for (const EntryInfo& entry : analysis.entries) {
        ASSERT_NE(field, std::sregex_iterator()) << list.out;
        const std::string length = (*field++)[1];
        if (entry.key_too_long) {
            EXPECT_EQ(length, "null");
            continue;
        }
        const ProgramRun shown = lookup_raw(file, entry.key);
        EXPECT_EQ(shown.status, entry.lookup_found ? 0 : 1) << "key " << entry.key;
        EXPECT_EQ(std::to_string(shown.out.size()), length) << "key " << entry.key;
        EXPECT_EQ(shown.out, entry.shown_text) << "key " << entry.key;
    }
    if (GetParam().claims >= 0) {
        EXPECT_EQ(claims, static_cast<std::size_t>(GetParam().claims));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LookupAgreement,
                         ::testing::Values(AgreementFile{EXAMPLE_FILE, -1},
                                           AgreementFile{CHECK_DATA + "/cut_text.txt", 1},
                                           AgreementFile{CHECK_DATA + "/duplicate_key.txt", 2},
                                           AgreementFile{CHECK_DATA + "/prefix_key.txt", 2},
                                           AgreementFile{CHECK_DATA + "/body_line_key.txt", 2},
                                           AgreementFile{CHECK_DATA + "/long_line_key.txt", 2},
                                           AgreementFile{CHECK_DATA + "/blank_before_key.txt", 2},
                                           AgreementFile{CHECK_DATA + "/key_too_long.txt", 1},
                                           AgreementFile{CHECK_DATA + "/reached_by_other_key.txt", 5},
                                           AgreementFile{CHECK_DATA + "/nul_byte.txt", 0},
                                           AgreementFile{CHECK_DATA + "/piece_separator.txt", 0},
                                           AgreementFile{LIST_DATA + "/marks.txt", 6}),
                         [](const auto& info) {
                             const std::string& path = info.param.path;
                             std::string name = path.substr(path.find_last_of('/') + 1);
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}   // namespace
