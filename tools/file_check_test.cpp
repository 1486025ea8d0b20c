#include "tools/file_check.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/text_escape.h"

namespace {

using namespace std::string_literals;

std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

std::string checked(const std::string& file) {
    return format_findings("F", check_error_file(analyse_error_file(file)));
}

struct CheckCase {
    const char* name;
    std::string file;
    std::string report;
};

// Names the row in test names and failure messages.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Variants of the traps beside the fixture files of the program's tests:
// what each costs depends on where in its pieces it falls.
const CheckCase CHECK_CASES[] = {
    {"LastBodyLineLostWhole", "K a\nbody\nend",
     "F:3: error: the last line has no line end, so all its 3 bytes are lost\n"
     "F: 1 error\n"},
    {"LastBodyLineLostInPart", "K a\n" + repeated('b', 300),
     "F:2: error: the last line has no line end, so its last 84 bytes are lost\nF: 1 error\n"},
    {"LastBodyLineOfWholePieces", "K a\n" + repeated('b', 432),
     "F:2: warning: the last line has no line end (nothing of it is lost, as it fills whole read pieces)\n"
     "F: 1 warning\n"},
    {"LastEntryLineNeverSearched", "K a\n---------\nL b",
     "F:3: error: key 'L' finds nothing: this is the last line, it has no line end and it is shorter than "
     "218 "
     "bytes, so the search never uses it\n"
     "F:3: error: the last line has no line end, so all its 3 bytes are lost\nF: 2 errors\n"},
    {"LastSeparatorWithoutLineEnd", "K a\n---------",
     "F:2: warning: the last line has no line end\nF: 1 warning\n"},
    {"LastLineEndedByFinalEndMark", "K a\nb\n\x1a", "F: no findings\n"},
    {"NulInsideBodyLine", "K a\nab\0cd\nx\n"s,
     "F:2: error: a NUL byte at byte 3 ends this line for a viewport: the 2 bytes after it and the line end "
     "are "
     "lost\nF: 1 error\n"},
    {"NulJustBeforeLineEnd", "K a\nabc\0\n"s,
     "F:2: error: a NUL byte at byte 4 ends this line for a viewport: the line end is lost\nF: 1 error\n"},
    {"NulAtBodyLineStartShowsEmptyLine", "K a\nx\0yz\n"s,
     "F:2: error: a NUL byte at byte 2 makes a viewport show this line as an empty line: its 4 bytes are "
     "lost\n"
     "F: 1 error\n"},
    {"NulInEntryLineNotReplaced", "K a\0b\nx\n"s,
     "F:1: error: a NUL byte at byte 4 ends this line for a viewport: the 1 byte after it and the line end "
     "are "
     "lost\nF: 1 error\n"},
    {"NulInFirstPieceOfLongBodyLine", "K a\n" + "x\0"s + repeated('y', 300) + "\n",
     "F:2: error: a NUL byte at byte 2 makes a viewport show this piece of the line as an empty line: its "
     "216 "
     "bytes are lost\nF: 1 error\n"},
    {"NulInMiddleOfLongBodyLine", "K a\n" + repeated('y', 100) + "\0"s + repeated('y', 200) + "\n",
     "F:2: error: a NUL byte at byte 101 cuts this line's piece short: the 115 bytes after it, to byte 216, "
     "are "
     "lost\nF: 1 error\n"},
    {"BodyLineOfTwoWholePieces", "K a\n" + repeated('b', 432) + "\n",
     "F:2: warning: this line of 432 bytes fills whole read pieces, so its line end is read as a piece of "
     "its own "
     "and shows as an extra empty line\nF: 1 warning\n"},
    {"BodyLineOneByteLonger", "K a\n" + repeated('b', 217) + "\n", "F: no findings\n"},
    {"EntryLineOf218Bytes", "K " + repeated('a', 216) + "\nx\n",
     "F:1: warning: this line of 218 bytes fills whole read pieces, so its line end is read as a piece of "
     "its own "
     "and shows as an extra empty line\nF: 1 warning\n"},
    {"EntryLineOf216BytesIsFine", "K " + repeated('a', 214) + "\nx\n", "F: no findings\n"},
    {"FourHyphensAreText", "K a\n----\n", "F: no findings\n"},
    {"SeparatorWithTextBehindIt", "K a\n--------- 100 ends\nL b\n", "F: no findings\n"},
    {"SeveralLoneCrsOnALine", "K a\nx\ry\rz\r\r\n",
     "F:2: warning: 3 CRs not followed by LF, the first at byte 2, are shown as text\nF: 1 warning\n"},
    {"EmptyFile", "", "F:1: warning: the file is empty: it holds no entry\nF: 1 warning\n"},
    {"OnlySeparators", "---------\n\n---------\n", "F:1: warning: the file holds no entry\nF: 1 warning\n"},
};

class CheckVariants : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckVariants, ReportsExactly) {
    const CheckCase& c = GetParam();
    SCOPED_TRACE("file \"" + printable_text(c.file) + "\"");
    EXPECT_EQ(checked(c.file), c.report);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckVariants, ::testing::ValuesIn(CHECK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatFindings, SummaryCountsEachSeverity) {
    const Finding error{3, Severity::error, FindingKind::key_shadowed, "e"};
    const Finding warning{5, Severity::warning, FindingKind::lone_cr, "w"};
    struct Row {
        std::vector<Finding> findings;
        const char* summary;
    };
    const Row rows[] = {
        {{}, "x.txt: no findings\n"},
        {{error}, "x.txt:3: error: e\nx.txt: 1 error\n"},
        {{warning, warning}, "x.txt:5: warning: w\nx.txt:5: warning: w\nx.txt: 2 warnings\n"},
        {{error, error, warning},
         "x.txt:3: error: e\nx.txt:3: error: e\nx.txt:5: warning: w\nx.txt: 2 errors, 1 warning\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.summary);
        EXPECT_EQ(format_findings("x.txt", row.findings), row.summary);
    }
}

TEST(CheckErrorFile, SortedByLineThenKind) {
    // Line 3 holds a shadowed key, a lone CR and a NUL; line 1 a 0x1A.
    const std::string file = "12 a\x1a\n---------\n1\r\0 b\n"s;
    const std::vector<Finding> findings = check_error_file(analyse_error_file(file));
    std::vector<std::pair<int, FindingKind>> order;
    for (const Finding& finding : findings) order.emplace_back(finding.line, finding.kind);
    const std::vector<std::pair<int, FindingKind>> expected = {
        {1, FindingKind::inner_end_mark},
        {3, FindingKind::key_shadowed},
        {3, FindingKind::nul_byte},
        {3, FindingKind::lone_cr},
    };
    EXPECT_EQ(order, expected);
}

}   // namespace
