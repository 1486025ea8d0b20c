#include "tools/entry_listing.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

struct MarkCase {
    const char* name;
    std::string file;
    std::size_t entry;
    std::vector<std::string> marks;
};

// Names the row in test names and failure messages.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

const MarkCase MARK_CASES[] = {
    {"Clean", "100 a\n---------\n", 0, {}},
    {"CutAtLimit", "K\n" + repeated('b', 5000) + "\n", 0, {"cut"}},
    {"CutByPieceSeparator", "K\n" + repeated('b', 216) + "---------\n", 0, {"cut"}},
    {"Shadowed", "123 a\n---------\n12 b\n", 1, {"shadowed"}},
    {"KeyTooLong", "1234567890123456 a\n", 0, {"too-long"}},
    {"FindsNothing", "100 a\n---------\n 200 b\n", 1, {"not-found"}},
    {"ShadowedKeyOfCutText", "12 a\n" + repeated('b', 5000) + "\n---------\n12 b\n", 1, {"shadowed"}},
    // unreachable: not even another key of at most 15 bytes shows the entry.
    {"SameEntryLineTwice", "100 Paper jam in tray 1\n---------\n100 Paper jam in tray 1\n", 1,
     {"shadowed", "unreachable"}},
    {"KeyTooLongAndNoPrefixReaches", "ABCDEFGHIJKLMNOPQ a\n---------\nABCDEFGHIJKLMNOPQ b\n", 1,
     {"too-long", "unreachable"}},
    {"ShortUnendedLastLine", "100 a\n---------\n 200 b", 1, {"not-found", "unreachable"}},
};

class EntryMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(EntryMarks, TellWhatAViewportShows) {
    const MarkCase& c = GetParam();
    const FileAnalysis analysis = analyse_error_file(c.file);
    ASSERT_GT(analysis.entries.size(), c.entry);
    EXPECT_EQ(entry_marks(analysis.entries[c.entry]), c.marks);
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryMarks, ::testing::ValuesIn(MARK_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string MIXED_FILE =
    "100 Printer out of paper\n"
    "   Load paper.\n"
    "---------\n"
    "10 \"Quoted\" \\ title\t\x01\n"
    "---------\n"
    "1234567890123456 Too long\n"
    "---------\n"
    "1000\n"
    "---------\n"
    " 2000 Indented\n";

TEST(EntryTable, AlignedWithHeader) {
    EXPECT_EQ(entry_table(analyse_error_file(MIXED_FILE)),
              "LINE  KEY               LENGTH  MARKS      TITLE\n"
              "   1  100                   40  -          Printer out of paper\n"
              "   4  10                    40  shadowed   \"Quoted\" \\\\ title\\x09\\x01\n"
              "   6  1234567890123456       -  too-long   Too long\n"
              "   8  1000                   5  -\n"
              "  10  2000                   0  not-found  Indented\n");
}

TEST(EntryJson, SameRowsAsObjects) {
    EXPECT_EQ(entry_json(analyse_error_file(MIXED_FILE)),
              "[\n"
              "  {\"line\": 1, \"key\": \"100\", \"title\": \"Printer out of paper\", \"length\": 40, "
              "\"marks\": []},\n"
              "  {\"line\": 4, \"key\": \"10\", \"title\": \"\\\"Quoted\\\" \\\\ title\\u0009\\u0001\", "
              "\"length\": 40, "
              "\"marks\": [\"shadowed\"]},\n"
              "  {\"line\": 6, \"key\": \"1234567890123456\", \"title\": \"Too long\", \"length\": null, "
              "\"marks\": [\"too-long\"]},\n"
              "  {\"line\": 8, \"key\": \"1000\", \"title\": \"\", \"length\": 5, \"marks\": []},\n"
              "  {\"line\": 10, \"key\": \"2000\", \"title\": \"Indented\", \"length\": 0, "
              "\"marks\": [\"not-found\"]}\n"
              "]\n");
}

TEST(EntryListing, FileWithoutEntries) {
    const FileAnalysis analysis = analyse_error_file("");
    EXPECT_EQ(entry_table(analysis), "LINE  KEY  LENGTH  MARKS  TITLE\n");
    EXPECT_EQ(entry_json(analysis), "[]\n");
}

}   // namespace
