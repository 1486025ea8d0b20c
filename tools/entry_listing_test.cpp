#include "tools/entry_listing.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace std::string_literals;

const text::TextCodec UTF8 = text::TextCodec::open("UTF-8");

// A listing under UTF-8 without the line that names it.
std::string table_of(const std::string& file) {
    const FileAnalysis analysis(file, UTF8);
    const std::string table = entry_table(analysis);
    EXPECT_EQ(table.substr(0, 16), "encoding: UTF-8\n");
    return table.substr(16);
}

// The entries of a JSON listing under UTF-8.
nlohmann::json json_rows_of(const std::string& file, std::string* text = nullptr) {
    const FileAnalysis analysis(file, UTF8);
    const std::string out = entry_json(analysis);
    if (text != nullptr) *text = out;
    const nlohmann::json listing = nlohmann::json::parse(out);
    EXPECT_EQ(listing["encoding"], "UTF-8");
    return listing["entries"];
}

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
    {"ShadowedKeyOfCutText",
     "12 a\n" + repeated('b', 5000) + "\n---------\n12 b\n",
     1,
     {"shadowed"}},
    // unreachable: not even another key of at most 15 bytes shows the entry.
    {"SameEntryLineTwice",
     "100 Paper jam in tray 1\n---------\n100 Paper jam in tray 1\n",
     1,
     {"shadowed", "unreachable"}},
    {"KeyTooLongAndNoPrefixReaches",
     "ABCDEFGHIJKLMNOPQ a\n---------\nABCDEFGHIJKLMNOPQ b\n",
     1,
     {"too-long", "unreachable"}},
    {"ShortUnendedLastLine", "100 a\n---------\n 200 b", 1, {"not-found", "unreachable"}},
};

class EntryMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(EntryMarks, TellWhatAViewportShows) {
    const MarkCase& c = GetParam();
    const FileAnalysis analysis(c.file, UTF8);
    const Entries& entries = analysis.model().entries();
    ASSERT_GT(entries.size(), c.entry);
    EXPECT_EQ(entry_marks(entries[c.entry], analysis.lookups().of(c.entry)), c.marks);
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
    EXPECT_EQ(table_of(MIXED_FILE),
              "LINE  KEY               LENGTH  MARKS      TITLE\n"
              "   1  100                   40  -          Printer out of paper\n"
              "   4  10                    40  shadowed   \"Quoted\" \\\\ title\\x09\\x01\n"
              "   6  1234567890123456       -  too-long   Too long\n"
              "   8  1000                   5  -\n"
              "  10  2000                   0  not-found  Indented\n");
}

TEST(EntryJson, SameRowsAsObjects) {
    std::string out;
    const nlohmann::json rows = json_rows_of(MIXED_FILE, &out);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 7) << "one object a line";
    ASSERT_EQ(rows.size(), 5u);
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"line": 1, "column": 1, "key": "100", "title": "Printer out of paper", "length": 40, "marks": []},
        {"line": 4, "column": 1, "key": "10", "title": "\"Quoted\" \\ title\t\u0001", "length": 40,
         "marks": ["shadowed"]},
        {"line": 6, "column": 1, "key": "1234567890123456", "title": "Too long", "length": null,
         "marks": ["too-long"]},
        {"line": 8, "column": 1, "key": "1000", "title": "", "length": 5, "marks": []},
        {"line": 10, "column": 1, "key": "2000", "title": "Indented", "length": 0, "marks": ["not-found"]}
    ])");
    EXPECT_EQ(rows, expected);
}

// Bytes that are not text are written beside the text, so two keys that
// differ in such bytes never read the same.
TEST(EntryJson, KeysThatDifferInBytesThatAreNotText) {
    const std::string file =
        "\xff"
        "1 first\n---------\n\xfe"
        "1 second\n---------\nOK plain\n---------\n";
    const nlohmann::json rows = json_rows_of(file);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["key"],
              "\xef\xbf\xbd"
              "1");
    EXPECT_EQ(rows[0]["key_bytes"], "FF31");
    EXPECT_EQ(rows[1]["key_bytes"], "FE31");
    EXPECT_NE(rows[0].dump(), rows[1].dump());
    EXPECT_FALSE(rows[2].contains("key_bytes"));
    EXPECT_FALSE(rows[0].contains("title_bytes"));
}

// The table caps the key column: one long key is cut, with its length,
// and does not widen the other rows.
TEST(EntryTable, LongKeyCut) {
    const std::string file = std::string(100000, 'K') + " long\n---------\n1 short\n---------\n";
    const std::string table = table_of(file);
    EXPECT_EQ(table,
              "LINE  KEY                                LENGTH  MARKS     TITLE\n"
              "   1  KKKKKKKKKKKKKKKK...(100000 bytes)       -  too-long  long\n"
              "   3  1                                       8  -         short\n");
}

TEST(EntryListing, FileWithoutEntries) {
    const FileAnalysis analysis(std::string_view(), UTF8);
    EXPECT_EQ(entry_table(analysis), "encoding: UTF-8\nLINE  KEY  LENGTH  MARKS  TITLE\n");
    EXPECT_EQ(entry_json(analysis), "{\"encoding\":\"UTF-8\",\"entries\":[]}\n");
}

}  // namespace
