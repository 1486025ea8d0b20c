#include "tools/piece_reader.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/escape.h"

namespace {

struct ExpectedPiece {
    int line;
    std::size_t column;
    std::string bytes;
    std::size_t length;
    bool at_end;
};

struct PieceCase {
    const char* name;
    std::string file;
    std::size_t limit;
    std::vector<ExpectedPiece> pieces;  // every read that stored something, in order
};

// Names the row in test names and failure messages.
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

using namespace std::string_literals;

// What the reader must report of each read: the exact bytes stored, NULs
// included, where the piece begins, and what the lookup would take of it.
const PieceCase PIECE_CASES[] = {
    {"CrLfReadAsLf", "ab\r\ncd\n", 219, {{1, 0, "ab\n", 3, false}, {2, 0, "cd\n", 3, false}}},
    {"NulInsidePieceKeptInBytes", "a\0b\n"s, 219, {{1, 0, "a\0b\n"s, 1, false}}},
    {"PieceOfNulsOnly", "\0\0\0\0\n"s, 5, {{1, 0, "\0\0\0\0"s, 0, false}, {1, 4, "\n", 1, false}}},
    {"LongLineInPieces", "abcdefg\n", 5, {{1, 0, "abcd", 4, false}, {1, 4, "efg\n", 4, false}}},
    {"LineOfLimitMinusOneEndsWithLfAlone",
     "abcd\nx\n",
     5,
     {{1, 0, "abcd", 4, false}, {1, 4, "\n", 1, false}, {2, 0, "x\n", 2, false}}},
    {"LastLineWithoutLineEnd", "ab\ncd", 219, {{1, 0, "ab\n", 3, false}, {2, 0, "cd", 2, true}}},
    {"LastLineOfWholePiecesWithoutLineEnd",
     "abcdefgh",
     5,
     {{1, 0, "abcd", 4, false}, {1, 4, "efgh", 4, false}}},
    {"FinalEndMarkDropped", "ab\n\x1a", 219, {{1, 0, "ab\n", 3, false}}},
    {"LoneCrDelivered", "a\rb\r\r\n", 219, {{1, 0, "a\rb\r\n", 5, false}}},
    {"EmptyFile", "", 219, {}},
};

class PieceReaderCases : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceReaderCases, ReportsEveryRead) {
    const PieceCase& c = GetParam();
    SCOPED_TRACE("file \"" + text::printable_text(c.file) + "\", limit " + std::to_string(c.limit));
    PieceReader reader(c.file);
    Piece piece;
    for (const ExpectedPiece& expected : c.pieces) {
        ASSERT_TRUE(reader.read(c.limit, piece));
        EXPECT_EQ(piece.line, expected.line);
        EXPECT_EQ(piece.column, expected.column);
        EXPECT_EQ(text::printable_text(piece.bytes()), text::printable_text(expected.bytes));
        EXPECT_EQ(piece.length, expected.length);
        EXPECT_EQ(piece.at_end, expected.at_end);
        EXPECT_EQ(piece.limit, c.limit);
    }
    // Whatever the last stored piece was, the next read stores nothing.
    EXPECT_FALSE(reader.read(c.limit, piece));
    EXPECT_TRUE(piece.at_end);
    EXPECT_TRUE(piece.bytes().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PieceReaderCases, ::testing::ValuesIn(PIECE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PieceReader, LimitsMayChangeBetweenReads) {
    // The lookup searches at one limit and collects the body at another; the
    // reader continues exactly where the last read stopped.
    const std::string file = std::string(300, 'a') + "\n" + std::string(250, 'b') + "\n";
    PieceReader reader(file);
    Piece piece;
    ASSERT_TRUE(reader.read(219, piece));
    EXPECT_EQ(piece.bytes().size(), 218u);
    ASSERT_TRUE(reader.read(217, piece));
    EXPECT_EQ(piece.column, 218u);
    EXPECT_EQ(piece.bytes(), std::string(82, 'a') + "\n");
    ASSERT_TRUE(reader.read(217, piece));
    EXPECT_EQ(piece.line, 2);
    EXPECT_EQ(piece.bytes().size(), 216u);
    ASSERT_TRUE(reader.read(219, piece));
    EXPECT_EQ(piece.column, 216u);
    EXPECT_EQ(piece.bytes(), std::string(34, 'b') + "\n");
}

TEST(PieceReader, RefusesLimitsOutsideTheLineBuffer) {
    PieceReader reader("abc\n");
    Piece piece;
    EXPECT_THROW(reader.read(1, piece), std::invalid_argument);
    EXPECT_THROW(reader.read(220, piece), std::invalid_argument);
}

}  // namespace
