// The judgement of which body lines are entry lines meant by the author
// (swallowed_entries.h): each of its thresholds pinned by a pair of rows,
// one on each side of it.
#include "tools/swallowed_entries.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/file_model.h"

namespace {

struct SwallowCase {
    const char* name;
    std::string file;
    std::vector<int> swallowed;  // the lines that read as swallowed entry lines
};

void PrintTo(const SwallowCase& c, std::ostream* os) { *os << c.name; }

// Bodies of `count` lines, `indented` of them indented.
std::string body(int count, int indented) {
    std::string out;
    for (int i = 0; i < count; ++i) out += i < indented ? "   text\n" : "text\n";
    return out;
}

const SwallowCase SWALLOW_CASES[] = {
    // A look-alike separator: five hyphens or more; four are text.
    {"FourHyphensAreText", "A1 a\nbody\n----\nB2 b\n", {}},
    {"FiveHyphensLookAlike", "A1 a\nbody\n-----\nB2 b\n", {4}},
    {"NineHyphensAfterABlankLookAlike", "A1 a\nbody\n ---------\nB2 b\n", {4}},
    // ... and the line after it is meant only when it begins at its first byte.
    {"BlankBeforeTheLineAfterALookAlike", "A1 a\nbody\n-----\n B2 b\n", {}},
    // Indented bodies: at least four in five of the other body lines, and
    // at least two, begin with a blank.
    {"FourInFiveIndented", "A1 a\n" + body(5, 4) + "B2 b\n---------\nC3 c\n", {7}},
    {"ThreeInFourIndented", "A1 a\n" + body(4, 3) + "B2 b\n---------\nC3 c\n", {}},
    {"TwoOfTwoIndented", "A1 a\n" + body(2, 2) + "B2 b\n---------\nC3 c\n", {4}},
    {"OneOfOneIndented", "A1 a\n" + body(1, 1) + "B2 b\n---------\nC3 c\n", {}},
    // A word of the keys' form, of at most 15 bytes.
    {"FifteenByteWord", "ABCDEFGHIJKLMN1 a\n" + body(2, 2) + "BBCDEFGHIJKLMN2 b\n", {4}},
    {"SixteenByteWord", "ABCDEFGHIJKLMNO1 a\n" + body(2, 2) + "BBCDEFGHIJKLMNO2 b\n", {}},
    {"OtherForm", "A1 a\n" + body(2, 2) + "B22 b\n", {}},
    {"KeyOfAnotherEntry", "A1 a\n" + body(2, 2) + "B2 b\n---------\nB2 c\n", {}},
    // Not indented: after a blank line, in key order, in a file of rising keys.
    {"BlankLineAndInOrder", "A1 a\nbody\n\nA2 b\nbody\n---------\nA3 c\n", {4}},
    {"NoBlankLineBefore", "A1 a\nbody\nA2 b\nbody\n---------\nA3 c\n", {}},
    {"AfterTheNextEntrysKey", "A1 a\nbody\n\nA5 b\nbody\n---------\nA3 c\n", {}},
    {"BeforeItsOwnEntrysKey", "A2 a\nbody\n\nA1 b\nbody\n---------\nA3 c\n", {}},
    {"InOrderAfterOneMeantBefore", "A1 a\nbody\n\nA2 b\n\nA3 c\n---------\nA4 d\n", {4, 6}},
    {"RisingKeys", "B1 a\n---------\nB2 b\nbody\n\nB3 x\n---------\nB4 c\n", {6}},
    // Keys that fall only at their first pair: the file's keys do not rise.
    {"FirstPairFalls", "B2 a\n---------\nB1 b\nbody\n\nB3 x\n---------\nB4 c\n", {}},
    {"LastPairFalls", "B1 a\n---------\nB2 b\nbody\n\nB3 x\n---------\nB0 c\n", {}},
};

class SwallowedEntries : public ::testing::TestWithParam<SwallowCase> {};

TEST_P(SwallowedEntries, JudgedByTheFilesShape) {
    const SwallowCase& c = GetParam();
    const FileModel model(c.file);
    std::vector<int> swallowed;
    for (const Entry& entry : model.entries())
        if (entry.swallowed_by != 0) swallowed.push_back(entry.line);
    EXPECT_EQ(swallowed, c.swallowed);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SwallowedEntries, ::testing::ValuesIn(SWALLOW_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyForm, ClassesOfBytes) {
    EXPECT_EQ(key_form("A1"), "A9");
    EXPECT_EQ(key_form("Ab-09z"), "Aa-99a");
    EXPECT_EQ(key_form("\xc3\xa9"), "\xc3\xa9");
}

}  // namespace
