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
#include <nlohmann/json.hpp>

#include "lookup/entry_lookup.h"
#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"
#include "tools/file_load.h"
#include "tools/file_model.h"
#include "tools/key_finds.h"

namespace {

const std::string PROGRAM = ERRTXT_PROGRAM;
const std::string TESTDATA = ERRTXT_TESTDATA_DIR;
const std::string CHECK_DATA = TESTDATA + "/check";
const std::string LIST_DATA = TESTDATA + "/list";
const std::string EXAMPLE_FILE = std::string(ERRTXT_SOURCE_DIR) + "/examples/ERROR.TXT";

std::string file_text(const std::string& path) {
    FileBytes bytes;
    EXPECT_TRUE(load_file(path, MAX_FILE_SIZE, FileOrigin::NAMED, bytes).ok()) << path;
    return std::string(bytes);
}

// The expected output in `path`; with ERRTXT_UPDATE_GOLDEN set, `actual`
// is written there first (review the difference before committing it).
std::string expected_output(const std::string& path, const std::string& actual) {
    const char* update = std::getenv("ERRTXT_UPDATE_GOLDEN");
    if (update != nullptr && update[0] != '\0')
        std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
    return file_text(path);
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
    for (std::size_t at = report.find(from); at != std::string::npos;
         at = report.find(from, at + to.size()))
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
    {"clean", 0},  // the sample entries, CR LF line ends, a final 0x1A
    {"duplicate_key", 1},
    {"prefix_key", 1},     // 12 after 123
    {"body_line_key", 1},  // a body line begins with a later key
    {"long_line_key", 1},  // a long line's piece from byte 219 begins with a later key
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
    {"separator_look_alike", 1},  // eight hyphens, and a blank before nine
    {"entry_line_218", 1},
    {"body_line_216", 1},
    {"piece_separator", 1},       // a long line's piece from byte 217 begins with nine hyphens
    {"lone_cr", 1},               // inside a line shows; CR CR LF shows nothing
    {"lost_last_line_marks", 1},  // a CR and a 0x1A in a last line that is lost anyway
    {"inner_end_mark", 1},
    {"empty", 1},
    // A forgotten separator: by the file's shape (indented bodies), and by
    // a blank line and the keys' order in a file whose bodies are not
    // indented, where ordinary body text that begins with digits is left alone.
    {"missing_separator", 1},
    {"missing_separator_blank_line", 1},
    {"mixed_encoding", 1},  // UTF-8 lines and a Latin-1 one
    {"look_alike_key", 1},  // é composed and e + U+0301
    {"cut_character", 1},   // the size limit falls inside a two-byte character
    // ... inside a three-byte one, in a line whose pieces, joined again in
    // the text, break no character where they meet.
    {"cut_cjk_line", 1},
};

class CheckFixtures : public ::testing::TestWithParam<CheckGolden> {};

TEST_P(CheckFixtures, PrintsExactlyTheExpectedFindings) {
    const CheckGolden& c = GetParam();
    const ProgramRun run = run_in(CHECK_DATA, {"check", std::string(c.name) + ".txt"});
    EXPECT_EQ(run.out, expected_output(CHECK_DATA + "/" + c.name + ".out", run.out));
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
    // By default each entry reads as auto judges its text: 101 (one
    // sequence, one stray byte) as CP437, 103 (UTF-8 alone) as UTF-8.
    {"EscapesTable", {"list", "escapes.txt"}, "escapes.out"},
    {"EscapesJson", {"list", "--json", "escapes.txt"}, "escapes.json.out"},
    {"EscapesTableUtf8", {"list", "--encoding", "UTF-8", "escapes.txt"}, "escapes_utf8.out"},
    {"EscapesJsonUtf8",
     {"list", "--json", "--encoding=utf-8", "escapes.txt"},
     "escapes_utf8.json.out"},
    {"SwallowedTable", {"list", "../check/missing_separator.txt"}, "missing_separator.out"},
    {"SwallowedByLookAlikesTable",
     {"list", "../check/separator_look_alike.txt"},
     "separator_look_alike.out"},
    {"SwallowedJson",
     {"list", "--json", "../check/missing_separator.txt"},
     "missing_separator.json.out"},
    // \xff1 and \xfe1: under UTF-8 both read U+FFFD 1, their bytes beside;
    // by default each entry reads as CP437, where each byte is a character.
    {"UndecodableKeysJson",
     {"list", "--json", "--encoding", "UTF-8", "undecodable_keys.txt"},
     "undecodable_keys.json.out"},
    {"UndecodableKeysJsonAuto",
     {"list", "--json", "undecodable_keys.txt"},
     "undecodable_keys_auto.json.out"},
    {"LookAlikeKeysJson",
     {"list", "--json", "../check/look_alike_key.txt"},
     "look_alike_key.json.out"},
    {"DuplicateTable", {"list", "../check/duplicate_key.txt"}, "duplicate_key.out"},
    {"ByteOrderMarkTable", {"list", "../check/byte_order_mark.txt"}, "byte_order_mark.out"},
    {"ReachedTable", {"list", "../check/reached_by_other_key.txt"}, "reached_by_other_key.out"},
    {"ReachedJson",
     {"list", "--json", "../check/reached_by_other_key.txt"},
     "reached_by_other_key.json.out"},
};

class ListFixtures : public ::testing::TestWithParam<ListGolden> {};

TEST_P(ListFixtures, PrintsExactlyTheExpectedRows) {
    const ListGolden& c = GetParam();
    const ProgramRun run = run_in(LIST_DATA, c.args);
    EXPECT_EQ(run.out, expected_output(LIST_DATA + "/" + c.golden, run.out));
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
        const std::string script =
            "cat duplicate_key.txt | \"$0\" " + std::string(command) + " /dev/stdin";
        const ProgramRun run = run_program("/bin/sh", {"-c", script, PROGRAM}, options);
        EXPECT_EQ(run.err, "");
        if (std::string(command) == "check") {
            EXPECT_EQ(run.out, report_named(file_text(CHECK_DATA + "/duplicate_key.out"),
                                            "duplicate_key.txt", "/dev/stdin"));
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
        EXPECT_EQ(run.err, "errtxt: " + std::string(path) +
                               ": the file is locked for writing by another process\n")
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
            "/bin/sh",
            {"-c", "exec \"$0\" " + std::string(command) + " clean.txt >/dev/full", PROGRAM},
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
        std::ofstream(root_ + sub + "/ERROR.TXT", std::ios::binary)
            << file_text(CHECK_DATA + "/" + fixture);
    }
    // A fixture's expected report, under the name the search gives its file.
    std::string report_as(const char* fixture, const std::string& name) {
        const std::string old_name =
            std::string(fixture).substr(0, std::string(fixture).size() - 4) + ".txt";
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
    EXPECT_EQ(unset.err,
              "errtxt: ERROR.TXT: not found in the current directory, and DPATH is not set\n");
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
    int claims;  // findings of check that claim what a viewport shows; -1: any number
};

void PrintTo(const AgreementFile& c, std::ostream* os) { *os << c.path; }

class LookupAgreement : public ::testing::TestWithParam<AgreementFile> {};

ProgramRun lookup_raw(const std::string& file, const std::string& key) {
    return run_in("/", {"lookup", "--raw", file, "--", key});
}

TEST_P(LookupAgreement, ChecksClaimsMatchLookupOutput) {
    const std::string file = GetParam().path;
    if (access(file.c_str(), R_OK) != 0) GTEST_SKIP() << file << " does not exist yet";
    const std::string bytes = file_text(file);
    const FileModel model(bytes);
    const FileLookups lookups(model);
    const ProgramRun check = run_in("/", {"check", file});
    ASSERT_NE(check.status, 2) << check.err;

    const std::regex cut(
        R"(:(\d+):\d+: error: entry '([^']*)' is cut at the size limit: )"
        R"(a viewport shows (\d+) bytes, line (\d+) is the last one shown( \(in part\))?)");
    const std::regex first(
        R"(:\d+:\d+: error: (?:duplicate key '([^']*)': it|key '([^']*)') finds line (\d+))"
        R"( first(?:: from byte (\d+))?)");
    // The key a finding names as showing the entry: its text begins with
    // the finding's line.
    const std::regex reaching(
        R"(:(\d+):\d+: error: .*; a key of '([^']*)' would show it \[-W[a-z-]+\]$)");
    const std::regex nothing(R"(:\d+:\d+: error: key '([^']*)' finds nothing)");
    std::istringstream lines(check.out);
    std::size_t claims = 0;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, cut)) {
            ++claims;
            const ProgramRun shown = lookup_raw(file, m[2]);
            ASSERT_EQ(shown.status, 0) << line;
            EXPECT_EQ(std::to_string(shown.out.size()), m[3].str()) << line;
            const std::string last(model.text_of(std::stoi(m[4])));
            if (m[5].matched) {
                // The text ends inside the line: with one of its pieces.
                EXPECT_NE(shown.out.back(), '\n') << line;
                EXPECT_NE(last.find(shown.out.substr(shown.out.size() - 100)), std::string::npos)
                    << line;
            } else {
                ASSERT_GE(shown.out.size(), last.size() + 1);
                EXPECT_EQ(shown.out.substr(shown.out.size() - last.size() - 1), last + "\n")
                    << line;
            }
        } else if (std::regex_search(line, m, first)) {
            ++claims;
            const ProgramRun shown = lookup_raw(file, m[1].matched ? m[1] : m[2]);
            ASSERT_EQ(shown.status, 0) << line;
            const std::string found(model.text_of(std::stoi(m[3])));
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
            const std::string entry_line(model.text_of(std::stoi(m[1])));
            const std::string piece = entry_line.substr(0, SEARCH_READ_LIMIT - 1);
            EXPECT_EQ(shown.out.substr(0, piece.size()), piece) << line;
        }
    }

    // And `list`: each entry's length is the size of the text lookup prints.
    const ProgramRun list = run_in("/", {"list", "--json", file});
    const std::regex length_field(R"("length": ?(null|\d+))");
    auto field = std::sregex_iterator(list.out.begin(), list.out.end(), length_field);
    for (const Entry& entry : model.entries()) {
        const EntryLookup& lookup = lookups.of(entry);
        ASSERT_NE(field, std::sregex_iterator()) << list.out;
        const std::string length = (*field++)[1];
        if (entry.key_too_long) {
            EXPECT_EQ(length, "null");
            continue;
        }
        const std::string key(entry.key);
        const ProgramRun shown = lookup_raw(file, key);
        EXPECT_EQ(shown.status, lookup.by_key.found ? 0 : 1) << "key " << key;
        EXPECT_EQ(std::to_string(shown.out.size()), length) << "key " << key;
        if (lookup.by_key.found) {
            EXPECT_EQ(shown.out, model.text_bytes_from(lookup.by_key.line, lookup.by_key.column))
                << "key " << key;
        }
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
                                           AgreementFile{CHECK_DATA + "/reached_by_other_key.txt",
                                                         5},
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

}  // namespace

namespace {

// Diagnostics for editors and CI: JSON and SARIF parse, carry line and
// column, and SARIF has every field version 2.1.0 requires of a log.
TEST(CheckFormats, JsonParsesWithLineColumnAndNotes) {
    const ProgramRun run =
        run_in(CHECK_DATA, {"check", "--format=json", "duplicate_key.txt", "clean.txt"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    const nlohmann::json files = nlohmann::json::parse(run.out);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["file"], "duplicate_key.txt");
    EXPECT_EQ(files[0]["errors"], 1);
    const nlohmann::json& diagnostic = files[0]["diagnostics"].at(0);
    EXPECT_EQ(diagnostic["kind"], "error");
    EXPECT_EQ(diagnostic["name"], "duplicate-key");
    EXPECT_EQ(diagnostic["option"], "-Wduplicate-key");
    EXPECT_EQ(diagnostic["line"], 4);
    EXPECT_EQ(diagnostic["column"], 1);
    EXPECT_EQ(diagnostic["key"], "100");
    EXPECT_EQ(diagnostic["fix"], "rename one of the two keys, or remove the second entry");
    ASSERT_EQ(diagnostic["notes"].size(), 1u);
    EXPECT_EQ(diagnostic["notes"][0]["line"], 1);
    EXPECT_TRUE(files[1]["diagnostics"].empty());
}

TEST(CheckFormats, SarifHasTheRequiredFields) {
    const ProgramRun run =
        run_in(CHECK_DATA, {"check", "--format=sarif", "missing_separator.txt", "lone_cr.txt"});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json log = nlohmann::json::parse(run.out);
    EXPECT_EQ(log["version"], "2.1.0");
    EXPECT_TRUE(log["$schema"].is_string());
    ASSERT_EQ(log["runs"].size(), 1u);
    const nlohmann::json& run0 = log["runs"][0];
    EXPECT_EQ(run0["tool"]["driver"]["name"], "errtxt");
    const nlohmann::json& rules = run0["tool"]["driver"]["rules"];
    ASSERT_FALSE(rules.empty());
    ASSERT_EQ(run0["results"].size(), 2u);
    for (const nlohmann::json& result : run0["results"]) {
        ASSERT_TRUE(result["ruleId"].is_string());
        EXPECT_EQ(rules.at(result["ruleIndex"].get<std::size_t>())["id"], result["ruleId"]);
        EXPECT_TRUE(result["level"] == "error" || result["level"] == "warning");
        EXPECT_FALSE(result["message"]["text"].get<std::string>().empty());
        const nlohmann::json& place = result["locations"].at(0)["physicalLocation"];
        EXPECT_TRUE(place["artifactLocation"]["uri"].is_string());
        EXPECT_GE(place["region"]["startLine"].get<int>(), 1);
        EXPECT_GE(place["region"]["startColumn"].get<int>(), 1);
    }
    const nlohmann::json& swallowed = run0["results"][0];
    EXPECT_EQ(swallowed["ruleId"], "missing-separator");
    EXPECT_EQ(swallowed["locations"][0]["physicalLocation"]["region"]["startLine"], 3);
    EXPECT_EQ(swallowed["relatedLocations"][0]["physicalLocation"]["region"]["startLine"], 1);
    EXPECT_EQ(run0["results"][1]["locations"][0]["physicalLocation"]["region"]["startColumn"], 19);
}

// SARIF counts columns in characters, and says so; JSON keeps the byte
// column of the text format.
TEST(CheckFormats, SarifColumnsCountCharacters) {
    const ProgramRun sarif = run_in(CHECK_DATA, {"check", "--format=sarif", "cut_cjk_line.txt"});
    const nlohmann::json run0 = nlohmann::json::parse(sarif.out)["runs"][0];
    EXPECT_EQ(run0["columnKind"], "unicodeCodePoints");
    const nlohmann::json& cut = run0["results"].at(1);
    ASSERT_EQ(cut["ruleId"], "cut-character");
    // Byte 433 of the line follows an x and 144 characters of three bytes.
    EXPECT_EQ(cut["locations"][0]["physicalLocation"]["region"]["startColumn"], 146);
    EXPECT_EQ(cut["relatedLocations"][0]["physicalLocation"]["region"]["startColumn"], 1);
    const ProgramRun json = run_in(CHECK_DATA, {"check", "--format=json", "cut_cjk_line.txt"});
    EXPECT_EQ(nlohmann::json::parse(json.out)[0]["diagnostics"][1]["column"], 433);
}

// Under auto, check and list read each entry as show draws it: the rule
// judged on the entry's text, not on the file. One file holds an entry of
// UTF-8, one with a stray byte among many UTF-8 sequences (still UTF-8, the
// byte U+FFFD, and check tells of the slip), and one of CP437 bytes with no
// UTF-8 sequence; the whole file, read as one text, is UTF-8.
TEST(AutoEncoding, CheckAndListReadEachEntryAsShowDrawsIt) {
    struct Case {
        const char* key;
        std::string entry;           // its lines after the key, each with its LF
        const char* encoding;        // list's choice for the entry
        const char* title;           // as list --json decodes it and show draws it
        const char* body;            // its second line, as show draws it
        std::vector<int> columns;    // check's invalid-encoding findings on its lines
        const char* message_prefix;  // of those findings
    };
    const Case cases[] = {
        {"300",
         " Größe ändern\n   Überprüfen Sie die Größe.\n",
         "UTF-8",
         "Größe ändern",
         "   Überprüfen Sie die Größe.",
         {},
         ""},
        {"301",
         " Größe \xFF prüfen\n   Überprüfen Sie die Größe.\n",
         "UTF-8",
         "Größe \uFFFD prüfen",
         "   Überprüfen Sie die Größe.",
         {13},
         "this line is not valid UTF-8: a viewport shows a replacement character"},
        // CP437 bytes: 0x94 is ö, 0xE1 ß, 0x9A Ü.
        {"302",
         " Gr\x94\xE1"
         "e\n   \x9A"
         "bersicht\n",
         "CP437",
         "Größe",
         "   Übersicht",
         {7, 4},
         "this line is not valid UTF-8, though 3 other lines are: the file mixes encodings, so its "
         "entry's text is read as CP437"},
    };
    std::string file;
    for (const Case& c : cases) file += c.key + c.entry + "---------\n";
    const TempDirectory dir;
    dir.write("ERROR.TXT", file);

    const ProgramRun list = run_in(dir.str(), {"list", "--json", "ERROR.TXT"});
    ASSERT_EQ(list.status, 0) << list.err;
    const nlohmann::json listed = nlohmann::json::parse(list.out);
    EXPECT_EQ(listed["encoding"], "UTF-8");
    const ProgramRun table = run_in(dir.str(), {"list", "ERROR.TXT"});
    EXPECT_TRUE(table.out.starts_with("encoding: UTF-8 (CP437 for 1 entry)\n")) << table.out;
    const ProgramRun check = run_in(dir.str(), {"check", "--format=json", "ERROR.TXT"});
    const nlohmann::json diagnostics = nlohmann::json::parse(check.out)[0]["diagnostics"];

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        const nlohmann::json& entry = listed["entries"][i];
        EXPECT_EQ(entry["key"], c.key);
        EXPECT_EQ(entry["title"], c.title);
        EXPECT_EQ(entry.value("encoding", "UTF-8"), c.encoding);

        const ProgramRun shown =
            run_in(dir.str(), {"show", "--screen", "--size", "60x8", "--file", "ERROR.TXT", c.key});
        ASSERT_EQ(shown.status, 0) << shown.err;
        EXPECT_NE(shown.out.find("|" + std::string(c.key) + " " + c.title + " "), std::string::npos)
            << shown.out;
        EXPECT_NE(shown.out.find("|" + std::string(c.body) + " "), std::string::npos) << shown.out;

        const int first_line = 1 + 3 * static_cast<int>(i);
        std::vector<int> columns;
        for (const nlohmann::json& d : diagnostics) {
            const int line = d["line"];
            if (d["name"] != "invalid-encoding" || line < first_line || line > first_line + 1)
                continue;
            columns.push_back(d["column"]);
            EXPECT_TRUE(d["message"].get<std::string>().starts_with(c.message_prefix))
                << d["message"];
        }
        EXPECT_EQ(columns, c.columns);
    }
}

// A file name that is not UTF-8 keeps its bytes beside its text.
TEST(CheckFormats, JsonFileNameIsLossless) {
    const TempDirectory dir;
    dir.write("bad \xff.TXT", file_text(CHECK_DATA + "/clean.txt"));
    const ProgramRun run = run_in(dir.str(), {"check", "--format=json", "bad \xff.TXT"});
    const nlohmann::json files = nlohmann::json::parse(run.out);
    EXPECT_EQ(files[0]["file"], "bad \xef\xbf\xbd.TXT");
    EXPECT_EQ(files[0]["file_bytes"], "62616420FF2E545854");
}

// The note lines of each trap: the places an editor can jump to.
struct NoteCase {
    const char* fixture;
    std::vector<std::string> notes;  // "LINE:COLUMN: note: TEXT", in order
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.fixture; }

const NoteCase NOTE_CASES[] = {
    {"duplicate_key",
     {"1:1: note: the first definition of '100' is here",
      "4:1: note: to fix it, rename one of the two keys, or remove the second entry"}},
    {"prefix_key",
     {"1:1: note: entry '123' begins with '12' and comes first",
      "4:1: note: to fix it, rename one of the two keys so that neither begins with the other, or move entry "
      "'12' before line 1"}},
    {"body_line_key",
     {"2:1: note: this line begins with '300' and comes first",
      "4:1: note: to fix it, reword line 2 so that it does not begin with '300', or indent it"}},
    {"long_line_key",
     {"2:219: note: this piece of a long line begins with '200'",
      "4:1: note: to fix it, break line 2 before byte 219, or rename the key"}},
    {"missing_separator",
     {"1:1: note: entry 'A1' swallows it; its text begins here",
      "3:1: note: to fix it, insert a separator line of nine hyphens before line 3"}},
    {"separator_look_alike",
     {"4:1: note: so entry '101' is body text of entry '100' (line 1)",
      "3:1: note: to fix it, begin the line with nine hyphens, at its first byte",
      "7:1: note: so entry '102' is body text of entry '100' (line 1)",
      "6:1: note: to fix it, begin the line with nine hyphens, at its first byte",
      "9:1: note: to fix it, begin the line with nine hyphens, at its first byte"}},
    {"look_alike_key",
     {"1:1: note: key 'caf\xC3\xA9' is here",
      "4:1: note: to fix it, write both keys with the same bytes (composed, NFC), or rename one"}},
};

class CheckNotes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(CheckNotes, NameTheRelatedPlaces) {
    const NoteCase& c = GetParam();
    const std::string file = std::string(c.fixture) + ".txt";
    const ProgramRun run = run_in(CHECK_DATA, {"check", file});
    std::vector<std::string> notes;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(": note: ") != std::string::npos)
            notes.push_back(line.substr(file.size() + 1));
    EXPECT_EQ(notes, c.notes);
}

INSTANTIATE_TEST_SUITE_P(Traps, CheckNotes, ::testing::ValuesIn(NOTE_CASES),
                         [](const auto& info) { return std::string(info.param.fixture); });

// -W options: silence a kind of warning, make warnings errors; errors stay.
struct WarningCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string summary;  // the report's last line
    std::string tag;      // a tag the report holds, or empty
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }

const WarningCase WARNING_CASES[] = {
    {"Plain",
     {"separator_look_alike.txt"},
     1,
     "separator_look_alike.txt: 3 warnings",
     "[-Wseparator-look-alike]"},
    {"Silenced",
     {"-Wno-separator-look-alike", "separator_look_alike.txt"},
     0,
     "separator_look_alike.txt: no findings",
     ""},
    {"SilencedOther",
     {"-Wno-lone-cr", "separator_look_alike.txt"},
     1,
     "separator_look_alike.txt: 3 warnings",
     ""},
    {"AllErrors",
     {"-Werror", "separator_look_alike.txt"},
     1,
     "separator_look_alike.txt: 3 errors",
     "[-Werror=separator-look-alike]"},
    {"OneKindError",
     {"-Werror=lone-cr", "lone_cr.txt", "separator_look_alike.txt"},
     1,
     "separator_look_alike.txt: 3 warnings",
     "error: a CR not followed by LF at byte 19 is shown as text [-Werror=lone-cr]"},
    {"ErrorsNotSilenced",
     {"-Wno-duplicate-key", "duplicate_key.txt"},
     1,
     "duplicate_key.txt: 1 error",
     "[-Wduplicate-key]"},
    {"SilencedAndError",
     {"-Werror", "-Wno-lone-cr", "lone_cr.txt"},
     0,
     "lone_cr.txt: no findings",
     ""},
};

class CheckWarningOptions : public ::testing::TestWithParam<WarningCase> {};

TEST_P(CheckWarningOptions, SilenceOrPromote) {
    const WarningCase& c = GetParam();
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun run = run_in(CHECK_DATA, args);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    EXPECT_EQ(last, c.summary + "\n");
    if (!c.tag.empty()) {
        EXPECT_NE(run.out.find(c.tag), std::string::npos) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, CheckWarningOptions, ::testing::ValuesIn(WARNING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckOptions, WrongValuesEndWithStatus2) {
    const ProgramRun unknown = run_in(CHECK_DATA, {"check", "-Wno-such-thing", "clean.txt"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("-Wno-such-thing: not a warning option"), std::string::npos)
        << unknown.err;
    const ProgramRun encoding =
        run_in(CHECK_DATA, {"check", "--encoding", "NO-SUCH-CODE", "clean.txt"});
    EXPECT_EQ(encoding.status, 2);
    EXPECT_EQ(
        encoding.err,
        "errtxt: unknown encoding 'NO-SUCH-CODE' (auto, UTF-8, CP437 or any name iconv knows)\n");
    const ProgramRun size = run_in(CHECK_DATA, {"list", "--max-size", "lots", "clean.txt"});
    EXPECT_EQ(size.status, 2);
    EXPECT_NE(size.err.find("--max-size: 'lots' is not a size"), std::string::npos) << size.err;
}

TEST(CheckColour, AsCompilersColourTheirMessages) {
    const ProgramRun always = run_in(CHECK_DATA, {"check", "--color=always", "lone_cr.txt"});
    EXPECT_NE(
        always.out.find(
            "\x1b[01m\x1b[Klone_cr.txt:2:19:\x1b[m\x1b[K \x1b[01;35m\x1b[Kwarning: \x1b[m\x1b[K"),
        std::string::npos)
        << always.out;
    EXPECT_NE(always.out.find("\x1b[01;36m\x1b[Knote: "), std::string::npos);
    // Output to a pipe, or NO_COLOR set: no colour unless asked for.
    for (const auto& env : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {}, {{"NO_COLOR", "1"}, {"TERM", "xterm"}}}) {
        const ProgramRun automatic = run_in(CHECK_DATA, {"check", "lone_cr.txt"}, env);
        EXPECT_EQ(automatic.out.find('\x1b'), std::string::npos);
    }
    const ProgramRun never = run_in(CHECK_DATA, {"check", "--color=never", "lone_cr.txt"});
    EXPECT_EQ(never.out, file_text(CHECK_DATA + "/lone_cr.out"));
    const ProgramRun forced =
        run_in(CHECK_DATA, {"check", "--colour=always", "lone_cr.txt"}, {{"NO_COLOR", "1"}});
    EXPECT_NE(forced.out.find('\x1b'), std::string::npos);
}

// Input that is not a finite text ends with a message and status 2.
TEST(CheckLimits, DevicesAndFilesBeyondTheLimit) {
    for (const char* command : {"check", "list"}) {
        SCOPED_TRACE(command);
        const ProgramRun device = run_in("/", {command, "/dev/zero"});
        EXPECT_EQ(device.status, 2);
        EXPECT_EQ(device.err,
                  "errtxt: /dev/zero: a device, not a text file: a device may never end\n");

        const ProgramRun large = run_in(CHECK_DATA, {command, "--max-size", "1K", "cut_text.txt"});
        EXPECT_EQ(large.status, 2);
        EXPECT_EQ(large.err,
                  "errtxt: cut_text.txt: larger than the limit of 1024 bytes, which --max-size or "
                  "ERRTXT_MAX_FILE_SIZE sets\n");
        const ProgramRun from_env =
            run_in(CHECK_DATA, {command, "cut_text.txt"}, {{"ERRTXT_MAX_FILE_SIZE", "100"}});
        EXPECT_EQ(from_env.status, 2);

        // A pipe has no size: it is read up to the limit.
        ProgramOptions options;
        options.directory = CHECK_DATA;
        const std::string script =
            "head -c 5000 /dev/zero | \"$0\" " + std::string(command) + " --max-size 4K /dev/stdin";
        const ProgramRun piped = run_program("/bin/sh", {"-c", script, PROGRAM}, options);
        EXPECT_EQ(piped.status, 2);
        EXPECT_NE(piped.err.find("larger than the limit of 4096 bytes"), std::string::npos)
            << piped.err;
    }
}

}  // namespace
