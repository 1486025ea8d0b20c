#include "tools/raw_scan.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "text/escape.h"

namespace {

using namespace std::string_literals;
using Marks = std::vector<std::pair<int, std::size_t>>;

struct RawCase {
    std::string file;
    Marks lone_crs;
    Marks inner_end_marks;
    Marks nuls;
    int line_count;
    bool last_line_unended;
    std::size_t last_line_length;
};

// Names the row in test names and failure messages.
void PrintTo(const RawCase& c, std::ostream* os) { *os << "\"" << printable_text(c.file) << "\""; }

Marks marks_of(const std::vector<ByteMark>& marks) {
    Marks out;
    for (const ByteMark& mark : marks) out.emplace_back(mark.line, mark.column);
    return out;
}

const RawCase RAW_CASES[] = {
    {"a\r\nb\n", {}, {}, {}, 2, false, 0},        // CR LF is a line end, not a lone CR
    {"a\r\r\n", {{1, 1}}, {}, {}, 1, false, 0},   // CR CR LF: the first CR is text
    {"ab\r", {{1, 2}}, {}, {}, 1, true, 3},       // a CR as the last byte is text
    {"a\r\x1a", {{1, 1}}, {}, {}, 1, true, 2},    // CR before the final 0x1A is lone
    {"a\n\x1a", {}, {}, {}, 1, false, 0},         // the final 0x1A ends the file
    {"a\x1a", {}, {}, {}, 1, true, 1},            // ... also behind a line without a line end
    {"a\x1a\n", {}, {{1, 1}}, {}, 1, false, 0},   // any other 0x1A is text
    {"\x1a\x1a", {}, {{1, 0}}, {}, 1, true, 1}, {"x\0y\n\0"s, {}, {}, {{1, 1}, {2, 0}}, 2, true, 1},
    {"\n\n", {}, {}, {}, 2, false, 0},          {"", {}, {}, {}, 0, false, 0},
    {"\x1a", {}, {}, {}, 0, false, 0},
};

class RawScanCases : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawScanCases, FindsTheMarks) {
    const RawCase& c = GetParam();
    SCOPED_TRACE("file \"" + printable_text(c.file) + "\"");
    const RawFacts facts = scan_raw_bytes(c.file);
    EXPECT_EQ(marks_of(facts.lone_crs), c.lone_crs);
    EXPECT_EQ(marks_of(facts.inner_end_marks), c.inner_end_marks);
    EXPECT_EQ(marks_of(facts.nuls), c.nuls);
    EXPECT_EQ(facts.line_count, c.line_count);
    EXPECT_EQ(facts.last_line_unended, c.last_line_unended);
    EXPECT_EQ(facts.last_line_length, c.last_line_length);
    // The summary, found by a search for line ends alone, tells the same.
    const RawFacts summary = scan_raw_bytes(c.file, RawDetail::summary);
    EXPECT_EQ(summary.line_count, c.line_count);
    EXPECT_EQ(summary.last_line_unended, c.last_line_unended);
    EXPECT_EQ(summary.last_line_length, c.last_line_length);
    EXPECT_EQ(summary.byte_order_mark, facts.byte_order_mark);
    EXPECT_TRUE(summary.lone_crs.empty() && summary.nuls.empty() && summary.line_starts.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, RawScanCases, ::testing::ValuesIn(RAW_CASES));

TEST(RawScan, WhereEachLineBegins) {
    struct Row {
        std::string file;
        std::vector<std::size_t> starts;
    };
    const Row rows[] = {
        {"ab\ncd\n", {0, 3}},
        {"ab\r\ncd\r\n\x1a", {0, 4}},   // CR LF counts both bytes; the final 0x1A begins no line
        {"a\r\r\nb", {0, 4}},
        {"\n\n", {0, 1}},
        {"", {}},
        {"x", {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("file \"" + printable_text(row.file) + "\"");
        EXPECT_EQ(scan_raw_bytes(row.file).line_starts, row.starts);
    }
}

TEST(RawScan, ByteOrderMarkOnlyAtTheStart) {
    EXPECT_TRUE(scan_raw_bytes("\xEF\xBB\xBF" "100 a\n").byte_order_mark);
    EXPECT_TRUE(scan_raw_bytes("\xEF\xBB\xBF").byte_order_mark);
    EXPECT_FALSE(scan_raw_bytes("\xEF\xBB").byte_order_mark);
    EXPECT_FALSE(scan_raw_bytes("100 a\n\xEF\xBB\xBF").byte_order_mark);
    EXPECT_FALSE(scan_raw_bytes("").byte_order_mark);
}

}   // namespace
