#include "lsp/position_encoding.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

namespace lsp {
namespace {

// Each line holds one kind of character before a marker 'X'; the columns
// of the 'X' in each encoding.
struct ColumnCase {
    const char* kind;
    std::string line;
    std::uint32_t utf8, utf16, utf32;
};

const ColumnCase COLUMN_CASES[] = {
    {"ASCII", "abc X", 4, 4, 4},
    {"accents", "caf\xC3\xA9 \xC3\xBC X", 9, 7, 7},
    {"combining marks", "cafe\xCC\x81 X", 7, 6, 6},
    {"wide characters", "\xE4\xB8\xAD\xE6\x96\x87 X", 7, 3, 3},
    {"emoji", "\xF0\x9F\x98\x80 X", 5, 3, 2},
    {"emoji sequence", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB X", 12, 6, 4},
    {"all of them", "   Caf\xC3\xA9 Cafe\xCC\x81 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 X", 28,
     20, 19},
};

TEST(PositionEncoding, ColumnsCountTheNegotiatedUnits) {
    for (const ColumnCase& item : COLUMN_CASES) {
        SCOPED_TRACE(item.kind);
        const std::string text = "first line\n" + item.line + "\nlast";
        const std::size_t marker = text.find('X');
        for (auto [encoding, column] : {std::pair{PositionEncoding::UTF8, item.utf8},
                                        std::pair{PositionEncoding::UTF16, item.utf16},
                                        std::pair{PositionEncoding::UTF32, item.utf32}}) {
            SCOPED_TRACE(encoding_name(encoding));
            const LineIndex index(text, encoding);
            EXPECT_EQ(index.position_of(marker), (Position{1, column}));
            EXPECT_EQ(index.offset_of({1, column}), marker);
        }
    }
}

TEST(PositionEncoding, APlaceInsideACharacterIsItsStart) {
    const std::string text =
        "a\xF0\x9F\x98\x80"
        "b";
    const LineIndex utf16(text, PositionEncoding::UTF16);
    EXPECT_EQ(utf16.offset_of({0, 2}), 1u);  // between the surrogates
    EXPECT_EQ(utf16.position_of(3), (Position{0, 1}));
    const LineIndex utf8(text, PositionEncoding::UTF8);
    EXPECT_EQ(utf8.offset_of({0, 3}), 1u);
}

TEST(PositionEncoding, LinesEndAtLineFeedCarriageReturnOrBoth) {
    const std::string text = "a\nbb\r\nccc\rd";
    const LineIndex index(text, PositionEncoding::UTF16);
    ASSERT_EQ(index.line_count(), 4u);
    EXPECT_EQ(index.line_start(1), 2u);
    EXPECT_EQ(index.line_end(1), 4u);
    EXPECT_EQ(index.line_start(2), 6u);
    EXPECT_EQ(index.line_end(2), 9u);
    EXPECT_EQ(index.position_of(10), (Position{3, 0}));
    // Past a line's end or the last line: the end.
    EXPECT_EQ(index.offset_of({1, 50}), 4u);
    EXPECT_EQ(index.offset_of({9, 0}), text.size());
    // Between CR and LF counts as the line's end.
    EXPECT_EQ(index.position_of(5), (Position{1, 2}));
}

TEST(PositionEncoding, TheClientsOfferDecides) {
    using nlohmann::json;
    auto offered = [](json list) { return json{{"general", {{"positionEncodings", list}}}}; };
    EXPECT_EQ(negotiate_encoding(json::object()), PositionEncoding::UTF16);
    EXPECT_EQ(negotiate_encoding(offered({"utf-16", "utf-8"})), PositionEncoding::UTF8);
    EXPECT_EQ(negotiate_encoding(offered({"utf-32", "utf-16"})), PositionEncoding::UTF32);
    EXPECT_EQ(negotiate_encoding(offered({"utf-16"})), PositionEncoding::UTF16);
    EXPECT_EQ(negotiate_encoding(offered("utf-8")), PositionEncoding::UTF16);
    EXPECT_EQ(negotiate_encoding(json("nonsense")), PositionEncoding::UTF16);
}

}  // namespace
}  // namespace lsp

namespace lsp {
namespace {

// Edits as editors send them, on texts of line ends of every kind: the
// index that follows the edits is the index of the text they leave.
TEST(PositionEncoding, AnIndexFollowsEditsAsIfBuiltAnew) {
    std::mt19937 random(20261231);
    const std::string pieces[] = {"a", "\xC3\xA9", "\n", "\r", "\r\n", "\xF0\x9F\x98\x80", "bc"};
    auto some_text = [&](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        return text;
    };
    for (int round = 0; round < 300; ++round) {
        std::string text = some_text(random() % 12);
        LineIndex index(text, PositionEncoding::UTF16);
        for (int edit = 0; edit < 20; ++edit) {
            const std::size_t begin = random() % (text.size() + 1);
            const std::size_t end = begin + random() % (text.size() - begin + 1);
            const std::string inserted = some_text(random() % 4);
            text.replace(begin, end - begin, inserted);
            index.replace(begin, end, inserted.size(), text);
            const LineIndex fresh(text, PositionEncoding::UTF16);
            ASSERT_EQ(index.line_count(), fresh.line_count()) << round << " " << edit;
            for (std::size_t line = 0; line < fresh.line_count(); ++line)
                ASSERT_EQ(index.line_start(line), fresh.line_start(line)) << round << " " << edit;
            ASSERT_EQ(index.lf_line_starts(), fresh.lf_line_starts()) << round << " " << edit;
        }
    }
}

}  // namespace
}  // namespace lsp
