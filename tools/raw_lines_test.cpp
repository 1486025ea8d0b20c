#include "tools/raw_lines.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "text/escape.h"
#include "tools/entry_analysis.h"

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
void PrintTo(const RawCase& c, std::ostream* os) {
    *os << "\"" << text::printable_text(c.file) << "\"";
}

// Where `byte` stands in the lines' texts, by line and byte of the line.
Marks marks_of(const std::string& file, char byte) {
    Marks marks;
    RawLines lines(file);
    std::string_view text;
    bool has_end = false;
    for (int line = 1; lines.next(text, has_end); ++line)
        for (std::size_t column = 0; column < text.size(); ++column)
            if (text[column] == byte) marks.emplace_back(line, column);
    return marks;
}

// Within a line the stream delivers every raw byte unchanged; a CR LF is a
// line end, and a 0x1A that is the file's last byte is no byte at all.
const RawCase RAW_CASES[] = {
    {"a\r\nb\n", {}, {}, {}, 2, false, 0},       // CR LF is a line end, not a lone CR
    {"a\r\r\n", {{1, 1}}, {}, {}, 1, false, 0},  // CR CR LF: the first CR is text
    {"ab\r", {{1, 2}}, {}, {}, 1, true, 3},      // a CR as the last byte is text
    {"a\r\x1a", {{1, 1}}, {}, {}, 1, true, 2},   // CR before the final 0x1A is lone
    {"a\n\x1a", {}, {}, {}, 1, false, 0},        // the final 0x1A ends the file
    {"a\x1a", {}, {}, {}, 1, true, 1},           // ... also behind a line without a line end
    {"a\x1a\n", {}, {{1, 1}}, {}, 1, false, 0},  // any other 0x1A is text
    {"\x1a\x1a", {}, {{1, 0}}, {}, 1, true, 1}, {"x\0y\n\0"s, {}, {}, {{1, 1}, {2, 0}}, 2, true, 1},
    {"\n\n", {}, {}, {}, 2, false, 0},          {"", {}, {}, {}, 0, false, 0},
    {"\x1a", {}, {}, {}, 0, false, 0},
};

class RawLineCases : public ::testing::TestWithParam<RawCase> {};

TEST_P(RawLineCases, LinesHoldTheRawBytes) {
    const RawCase& c = GetParam();
    SCOPED_TRACE("file \"" + text::printable_text(c.file) + "\"");
    EXPECT_EQ(marks_of(c.file, '\r'), c.lone_crs);
    EXPECT_EQ(marks_of(c.file, '\x1a'), c.inner_end_marks);
    EXPECT_EQ(marks_of(c.file, '\0'), c.nuls);
    // The analysis's facts, taken from the same lines.
    const FileAnalysis analysis = analyse_error_file(c.file);
    EXPECT_EQ(analysis.raw.line_count, c.line_count);
    EXPECT_EQ(analysis.raw.last_line_unended, c.last_line_unended);
    EXPECT_EQ(analysis.raw.last_line_length, c.last_line_length);
}

INSTANTIATE_TEST_SUITE_P(Files, RawLineCases, ::testing::ValuesIn(RAW_CASES));

TEST(RawLines, WhereEachLineBegins) {
    struct Row {
        std::string file;
        std::vector<std::size_t> starts;
    };
    const Row rows[] = {
        {"ab\ncd\n", {0, 3}},
        {"ab\r\ncd\r\n\x1a", {0, 4}},  // CR LF counts both bytes; the final 0x1A begins no line
        {"a\r\r\nb", {0, 4}},
        {"\n\n", {0, 1}},
        {"", {}},
        {"x", {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("file \"" + text::printable_text(row.file) + "\"");
        std::vector<std::size_t> starts;
        RawLines lines(row.file);
        std::string_view text;
        bool has_end = false;
        for (std::size_t at = lines.offset(); lines.next(text, has_end); at = lines.offset())
            starts.push_back(at);
        EXPECT_EQ(starts, row.starts);
    }
}

bool begins_with_mark(std::string_view file) {
    return analyse_error_file(file).raw.byte_order_mark;
}

TEST(RawLines, ByteOrderMarkOnlyAtTheStart) {
    EXPECT_TRUE(
        begins_with_mark("\xEF\xBB\xBF"
                         "100 a\n"));
    EXPECT_TRUE(begins_with_mark("\xEF\xBB\xBF"));
    EXPECT_FALSE(begins_with_mark("\xEF\xBB"));
    EXPECT_FALSE(begins_with_mark("100 a\n\xEF\xBB\xBF"));
    EXPECT_FALSE(begins_with_mark(""));
}

}  // namespace
