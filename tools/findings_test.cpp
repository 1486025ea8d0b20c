#include "tools/findings.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/escape.h"
#include "tools/check_report.h"
#include "tools/file_encoding.h"

namespace {

using namespace std::string_literals;

std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

// The messages alone, one a line as "F:LINE: error: TEXT", then the
// summary: what these cases are about is the text, not its format.
std::string messages(const std::string& file_name, const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& finding : findings)
        out += file_name + ":" + std::to_string(finding.line) +
               (finding.severity == Severity::ERROR ? ": error: " : ": warning: ") + finding.text +
               "\n";
    std::vector<Reported> reported;
    for (const Finding& finding : findings) reported.push_back({finding, false});
    const std::string formatted = format_text(file_name, reported, false);
    return out + formatted.substr(formatted.rfind('\n', formatted.size() - 2) + 1);
}

std::string checked(const std::string& file) { return messages("F", check_error_file(file)); }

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
     "218 bytes, so the search never uses it; no key of at most 15 bytes would show it\n"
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
     "its own, which the text holds as CR LF: a viewport shows no "
     "empty line, but a copy of the text carries a CR before this line's LF\nF: 1 warning\n"},
    {"BodyLineOneByteLonger", "K a\n" + repeated('b', 217) + "\n", "F: no findings\n"},
    {"EntryLineOf218Bytes", "K " + repeated('a', 216) + "\nx\n",
     "F:1: warning: this line of 218 bytes fills whole read pieces, so its line end is read as a piece of "
     "its own, which the text holds as CR LF: a viewport shows no "
     "empty line, but a copy of the text carries a CR before this line's LF\nF: 1 warning\n"},
    {"EntryLineOf216BytesIsFine", "K " + repeated('a', 214) + "\nx\n", "F: no findings\n"},
    {"FourHyphensAreText", "K a\n----\n", "F: no findings\n"},
    {"SeparatorWithTextBehindIt", "K a\n--------- 100 ends\nL b\n", "F: no findings\n"},
    // The CR of CR CR LF stays in the text directly before the LF, where the
    // edit control takes it as part of the line end: nothing of it shows.
    {"SeveralLoneCrsOnALine", "K a\nx\ry\rz\r\r\n",
     "F:2: warning: 2 CRs not followed by LF, the first at byte 2, are shown as text\nF: 1 warning\n"},
    {"CrCrLfShowsNothing", "K a\r\r\nbody\r\r\n\r\r\n---------\n", "F: no findings\n"},
    {"CrCrLfInALineNoViewportShows", "K a\n---------\nbetween\r\r\n---------\n",
     "F: no findings\n"},
    // ... but when the CR ends a whole piece, the LF comes alone and the
    // body puts CR LF in its place: the CR is followed by a CR and shows.
    {"CrEndingAWholePieceShows", "K a\n" + repeated('b', 215) + "\r\r\n",
     "F:2: warning: this line of 216 bytes fills whole read pieces, so its line end is read as a piece of "
     "its own, which the text holds as CR LF: a viewport shows no "
     "empty line, but a copy of the text carries a CR before this line's LF\n"
     "F:2: warning: a CR not followed by LF at byte 216 is shown as text\nF: 2 warnings\n"},
    // Bytes that a viewport loses anyway are not also shown.
    {"MarksAfterANul", "K a\nab\0c\rd\x1a\n"s,
     "F:2: error: a NUL byte at byte 3 ends this line for a viewport: the 4 bytes after it and the line end "
     "are lost\nF: 1 error\n"},
    {"MarksInALostLastLine", "K a\nx\ry\x1az",
     "F:2: error: the last line has no line end, so all its 5 bytes are lost\nF: 1 error\n"},
    {"MarksInTheKeptPartOfALastLine", "K a\n\r" + repeated('b', 215) + "\x1atail",
     "F:2: error: the last line has no line end, so its last 5 bytes are lost\n"
     "F:2: warning: a CR not followed by LF at byte 1 is shown as text\nF: 1 error, 1 warning\n"},
    {"MarksBehindACut",
     "K\n" +
         [] {
             std::string body;
             for (int i = 0; i < 48; ++i) body += repeated('b', 99) + "\n";
             return body;
         }() +
         "\r\x1a after the cut\n---------\n",
     "F:1: error: entry 'K' is cut at the size limit: a viewport shows 4802 bytes, line 49 is the last one "
     "shown, and 17 bytes of the entry are lost\nF: 1 error\n"},
    {"MarksInAnEntryItsKeyDoesNotShow", "K a\n---------\nK b\nx\ry\n",
     "F:3: error: duplicate key 'K': it finds line 1 first, which has the same key, so a viewport shows that "
     "entry instead; a key of 'K b' would show it\n"
     "F:4: warning: a CR not followed by LF at byte 2 is shown as text\nF: 1 error, 1 warning\n"},
    {"ByteOrderMarkKeyFindsNothing",
     "\xEF\xBB\xBF"
     "100 a\n---------\n101 b\n",
     "F:1: error: the file begins with a UTF-8 byte order mark (the bytes EF BB BF), which an editor "
     "hides but the lookup takes as the first bytes of line 1: the key of this entry is "
     "'\\xEF\\xBB\\xBF100', and key '100' finds nothing\nF: 1 error\n"},
    {"ByteOrderMarkKeyFindsALaterLine",
     "\xEF\xBB\xBF"
     "100 a\n---------\n100 b\n",
     "F:1: error: the file begins with a UTF-8 byte order mark (the bytes EF BB BF), which an editor "
     "hides but the lookup takes as the first bytes of line 1: the key of this entry is "
     "'\\xEF\\xBB\\xBF100', and key '100' finds line 3 instead\nF: 1 error\n"},
    {"ByteOrderMarkBeforeABlank", "\xEF\xBB\xBF 100 a\n",
     "F:1: error: the file begins with a UTF-8 byte order mark (the bytes EF BB BF), which an editor "
     "hides but the lookup takes as the first bytes of line 1\nF: 1 error\n"},
    {"SeparatorLookAlikes",
     "K a\n--------\n  --------\n\t---------\n  -----\n----\n ----\n---------\n",
     "F:2: warning: this line is text, not a separator line: a separator line begins with nine hyphens, and "
     "this one begins with 8 hyphens\n"
     "F:3: warning: this line is text, not a separator line: a separator line begins with nine hyphens, and "
     "this one begins with 2 blanks and 8 hyphens\n"
     "F:4: warning: this line is text, not a separator line: a separator line begins with nine hyphens, and "
     "this one begins with 1 blank and 9 hyphens\n"
     "F:5: warning: this line is text, not a separator line: a separator line begins with nine hyphens, and "
     "this one begins with 2 blanks and 5 hyphens\nF: 4 warnings\n"},
    {"KeyTooLongReachedByItsPrefix", "ABCDEFGHIJKLMN a\n---------\nABCDEFGHIJKLMNOP b\n",
     "F:3: error: key 'ABCDEFGHIJKLMNOP' is 16 bytes long: no viewport can ask for this key, as a viewport's "
     "key holds at most 15 bytes; a key of 'ABCDEFGHIJKLMNO' would show it\nF: 1 error\n"},
    {"NoKeyShowsTheSecondOfTwoEqualLines",
     "100 Paper jam in tray 1\n---------\n100 Paper jam in tray 1\n",
     "F:3: error: duplicate key '100': it finds line 1 first, which has the same key, so a viewport shows "
     "that entry instead; no key of at most 15 bytes would show it\nF: 1 error\n"},
    {"EmptyFile", "", "F:1: warning: the file is empty: it holds no entry\nF: 1 warning\n"},
    {"OnlySeparators", "---------\n\n---------\n",
     "F:1: warning: the file holds no entry\nF: 1 warning\n"},
};

class CheckVariants : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckVariants, ReportsExactly) {
    const CheckCase& c = GetParam();
    SCOPED_TRACE("file \"" + text::printable_text(c.file) + "\"");
    EXPECT_EQ(checked(c.file), c.report);
}

INSTANTIATE_TEST_SUITE_P(Files, CheckVariants, ::testing::ValuesIn(CHECK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

Finding finding_of(int line, Severity severity, FindingKind kind, std::string text) {
    Finding finding;
    finding.line = line;
    finding.severity = severity;
    finding.kind = kind;
    finding.text = std::move(text);
    return finding;
}

TEST(FormatFindings, SummaryCountsEachSeverity) {
    const Reported error{finding_of(3, Severity::ERROR, FindingKind::KEY_SHADOWED, "e"), false};
    const Reported warning{finding_of(5, Severity::WARNING, FindingKind::LONE_CR, "w"), false};
    struct Row {
        std::vector<Reported> findings;
        const char* summary;
    };
    const Row rows[] = {
        {{}, "x.txt: no findings\n"},
        {{error}, "x.txt:3:1: error: e [-Wshadowed-key]\nx.txt: 1 error\n"},
        {{warning, warning},
         "x.txt:5:1: warning: w [-Wlone-cr]\nx.txt:5:1: warning: w [-Wlone-cr]\nx.txt: 2 warnings\n"},
        {{error, error, warning},
         "x.txt:3:1: error: e [-Wshadowed-key]\nx.txt:3:1: error: e [-Wshadowed-key]\n"
         "x.txt:5:1: warning: w [-Wlone-cr]\nx.txt: 2 errors, 1 warning\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.summary);
        EXPECT_EQ(format_text("x.txt", row.findings, false), row.summary);
    }
}

TEST(CheckErrorFile, SortedByLineThenKind) {
    // Line 3 holds a shadowed key, a lone CR and a NUL; line 1 a 0x1A.
    const std::string file = "12 a\x1a\n---------\n1\r\0 b\n"s;
    const std::vector<Finding> findings = check_error_file(file);
    std::vector<std::pair<int, FindingKind>> order;
    for (const Finding& finding : findings) order.emplace_back(finding.line, finding.kind);
    const std::vector<std::pair<int, FindingKind>> expected = {
        {1, FindingKind::INNER_END_MARK},
        {3, FindingKind::KEY_SHADOWED},
        {3, FindingKind::NUL_BYTE},
        {3, FindingKind::LONE_CR},
    };
    EXPECT_EQ(order, expected);
}

}  // namespace
