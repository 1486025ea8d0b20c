#include "text/text_codec.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/quoted_bytes.h"

namespace {

using text::TextCodec;

// A cluster as the test writes it: its code points as decoded, its bytes and
// its width.
struct ClusterExpected {
    std::u32string code_points;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t width;
};

struct DecodeCase {
    const char* name;
    const char* encoding;
    std::string bytes;
    std::vector<ClusterExpected> expected;
};

// The input, as the test's parameter: the encoding and the bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.encoding << " " << quoted_bytes(c.bytes);
}

const std::vector<DecodeCase>& decode_cases() {
    static const std::vector<DecodeCase> cases = {
        {"AsciiOneCellEach", "UTF-8", "ab", {{U"a", 0, 1, 1}, {U"b", 1, 1, 1}}},
        {"UmlautAndSharpS",
         "UTF-8",
         "Gr\xc3\xb6\xc3\x9f"
         "e",
         {{U"G", 0, 1, 1},
          {U"r", 1, 1, 1},
          {U"\u00f6", 2, 2, 1},
          {U"\u00df", 4, 2, 1},
          {U"e", 6, 1, 1}}},
        {"WideTakesTwoCells",
         "UTF-8",
         "\xe6\x97\xa5\xe6\x9c\xac",
         {{U"\u65e5", 0, 3, 2}, {U"\u672c", 3, 3, 2}}},
        {"FullwidthLetter", "UTF-8", "\xef\xbc\xa1", {{U"\uff21", 0, 3, 2}}},
        {"EmojiTwoCells", "UTF-8", "\xf0\x9f\x98\x80", {{U"\U0001F600", 0, 4, 2}}},
        {"EmojiPresentationSelector",
         "UTF-8",
         "\xe2\x9d\xa4\xef\xb8\x8f",
         {{U"\u2764\ufe0f", 0, 6, 2}}},
        {"FlagOfTwoRegionalIndicatorsTwoCells",
         "UTF-8",
         "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa"
         "b",
         {{U"\U0001F1E9\U0001F1EA", 0, 8, 2}, {U"b", 8, 1, 1}}},
        {"SkinToneJoinsItsEmoji",
         "UTF-8",
         "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd",
         {{U"\U0001F44D\U0001F3FD", 0, 8, 2}}},
        {"CombiningMarkJoins", "UTF-8", "e\xcc\x81x", {{U"e\u0301", 0, 3, 1}, {U"x", 3, 1, 1}}},
        {"TwoMarksJoin", "UTF-8", "a\xcc\x81\xcc\xa3", {{U"a\u0301\u0323", 0, 5, 1}}},
        {"LoneMarkTakesACell", "UTF-8", "\xcc\x81", {{U"\u0301", 0, 2, 1}}},
        {"HangulJamoJoin", "UTF-8", "\xe1\x84\x80\xe1\x85\xa1", {{U"\u1100\u1161", 0, 6, 2}}},
        {"ControlsStandAlone",
         "UTF-8",
         "\t\r\n\x7f",
         {{U"\t", 0, 1, 1}, {U"\r", 1, 1, 1}, {U"\n", 2, 1, 1}, {U"\x7f", 3, 1, 1}}},
        {"MarkDoesNotJoinAControl",
         "UTF-8",
         "\t\xcc\x81",
         {{U"\t", 0, 1, 1}, {U"\u0301", 1, 2, 1}}},
        {"InvalidStandsAlone",
         "UTF-8",
         "a\xff\xcc\x81",
         {{U"a", 0, 1, 1}, {U"\ufffd", 1, 1, 1}, {U"\u0301", 2, 2, 1}}},
        {"Cp437BoxAndAccents",
         "CP437",
         "\xc9\xcd\xbb\x82\x94\xe1",
         {{U"\u2554", 0, 1, 1},
          {U"\u2550", 1, 1, 1},
          {U"\u2557", 2, 1, 1},
          {U"\u00e9", 3, 1, 1},
          {U"\u00f6", 4, 1, 1},
          {U"\u00df", 5, 1, 1}}},
        {"Cp437InAnyCase", "cp437", "\xb3", {{U"\u2502", 0, 1, 1}}},
        {"Latin1ThroughIconv",
         "ISO-8859-1",
         "\xe9\xff",
         {{U"\u00e9", 0, 1, 1}, {U"\u00ff", 1, 1, 1}}},
        {"ShiftJisKeepsOffsets",
         "SHIFT_JIS",
         "a\x93\xfa\x96\x7b",
         {{U"a", 0, 1, 1}, {U"\u65e5", 1, 2, 2}, {U"\u672c", 3, 2, 2}}},
        {"IconvRefusedByteIsOne",
         "SHIFT_JIS",
         "\x85\x40"
         "a",
         {{U"\ufffd", 0, 1, 1}, {U"@", 1, 1, 1}, {U"a", 2, 1, 1}}},
        {"IconvCutAtEnd", "SHIFT_JIS", "a\x93", {{U"a", 0, 1, 1}, {U"\ufffd", 1, 1, 1}}},
        // A stateful encoding: the shift sequences belong to the character after them,
        // the one back to ASCII at the very end to the character before it.
        {"ShiftSequencesJoinTheirCharacter",
         "ISO-2022-JP",
         "a\x1b$BF|\x1b(Bb",
         {{U"a", 0, 1, 1}, {U"\u65e5", 1, 5, 2}, {U"b", 6, 4, 1}}},
        {"FinalShiftJoinsTheLastCharacter",
         "ISO-2022-JP",
         "\x1b$BF|\x1b(B",
         {{U"\u65e5", 0, 8, 2}}},
        {"AutoValidIsUtf8", "auto", "\xc3\xb6", {{U"\u00f6", 0, 2, 1}}},
        {"AutoInvalidIsCp437",
         "auto",
         "\xc3\xb6\x94",
         {{U"\u251c", 0, 1, 1}, {U"\u2562", 1, 1, 1}, {U"\u00f6", 2, 1, 1}}},
    };
    return cases;
}

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, ClustersBytesAndWidths) {
    const DecodeCase& c = GetParam();
    const text::DecodedText decoded = TextCodec::open(c.encoding).decode(c.bytes);
    ASSERT_EQ(decoded.clusters.size(), c.expected.size()) << c.name;
    std::uint32_t width = 0;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const text::TextCluster& cluster = decoded.clusters[i];
        EXPECT_EQ(decoded.code_points_of(cluster), c.expected[i].code_points)
            << c.name << " #" << i;
        EXPECT_EQ(cluster.byte_offset, c.expected[i].offset) << c.name << " #" << i;
        EXPECT_EQ(cluster.byte_length, c.expected[i].length) << c.name << " #" << i;
        EXPECT_EQ(cluster.width, c.expected[i].width) << c.name << " #" << i;
        width += c.expected[i].width;
    }
    EXPECT_EQ(decoded.width(), width) << c.name;
    EXPECT_EQ(TextCodec::open(c.encoding).display_width(c.bytes), width) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Decoding, ::testing::ValuesIn(decode_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
    const char* name;
    std::string bytes;
    std::u32string drawn;  // every cluster's display code points, in order
};

// The input bytes, as the test's parameter.
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << quoted_bytes(c.bytes); }

const std::vector<DisplayCase>& display_cases() {
    static const std::vector<DisplayCase> cases = {
        {"PrintableAsDecoded", "a\xc3\xb6", U"a\u00f6"},
        {"C0AsControlPictures", std::string("\x00\x01\x1b\x1f", 4), U"\u2400\u2401\u241b\u241f"},
        {"DeleteAsItsSymbol", "\x7f", U"\u2421"},
        {"C1AsReplacement", "\xc2\x85", U"\ufffd"},
        {"InvalidAsReplacement", "\xff", U"\ufffd"},
        {"LoneMarkOnDottedCircle", "\xcc\x81", U"\u25cc\u0301"},
        {"JoinedMarkAsDecoded", "e\xcc\x81", U"e\u0301"},
        // A bidi control never reaches the display, whichever kind it is.
        {"OverrideAsReplacement",
         "a\xe2\x80\xae"
         "b",
         U"a\ufffdb"},
        {"IsolateAsReplacement", "\xe2\x81\xa7x\xe2\x81\xa9", U"\ufffdx\ufffd"},
        {"MarkAsReplacement", "\xe2\x80\x8f", U"\ufffd"},
    };
    return cases;
}

class Display : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(Display, NothingInvisibleReachesTheDisplay) {
    const DisplayCase& c = GetParam();
    const text::DecodedText decoded = TextCodec::open("UTF-8").decode(c.bytes);
    std::u32string drawn;
    for (const text::TextCluster& cluster : decoded.clusters) {
        drawn += text::display_code_points(decoded, cluster);
    }
    EXPECT_EQ(drawn, c.drawn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Display, ::testing::ValuesIn(display_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextCodec, NamesTheEncodingUsed) {
    const struct {
        const char* asked;
        std::string bytes;
        const char* used;
    } cases[] = {
        {"auto", "plain", "UTF-8"},
        {"AUTO",
         "Gr\xc3\xb6\xc3\x9f"
         "e",
         "UTF-8"},
        {"auto",
         "Gr\x94\xe1"
         "e",
         "CP437"},
        {"utf8", "\xff", "UTF-8"},
        {"Utf-8", "", "UTF-8"},
        {"cp437", "", "CP437"},
        {"ISO-8859-15", "", "ISO-8859-15"},
    };
    for (const auto& c : cases) {
        const TextCodec codec = TextCodec::open(c.asked);
        EXPECT_EQ(codec.resolved_for(c.bytes).name(), c.used) << c.asked << " on " << c.bytes;
        EXPECT_FALSE(codec.resolved_for(c.bytes).is_auto()) << c.asked;
    }
    EXPECT_EQ(TextCodec::open("auto").name(), "auto");
    EXPECT_TRUE(TextCodec::open("auto").is_auto());
}

TEST(TextCodec, UnknownNamesAreRefused) {
    for (const char* name : {"", "no-such-encoding", "UTF-9", "CP4370"}) {
        EXPECT_THROW(TextCodec::open(name), text::UnknownEncoding) << name;
    }
}

TEST(TextCodec, ValidityFollowsTheEncoding) {
    const struct {
        const char* encoding;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"UTF-8",
         "Gr\xc3\xb6\xc3\x9f"
         "e",
         true},
        {"UTF-8",
         "Gr\x94"
         "e",
         false},
        {"UTF-8", "\xed\xa0\x80", false},
        {"CP437", "\x94\xff\x00", true},
        {"auto", "\xff", true},
        {"SHIFT_JIS", "\x93\xfa", true},
        {"SHIFT_JIS", "\x93", false},
        {"US-ASCII", "\xc3\xb6", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextCodec::open(c.encoding).is_valid(c.bytes), c.valid)
            << c.encoding << " on " << c.bytes;
    }
}

TEST(TextCodec, ClustersTileTheBytes) {
    // Every byte belongs to exactly one cluster, in order, whatever the input.
    const std::string samples[] = {
        "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
        "e\xcc\x81\xe6\x97\xa5\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\t\r\n",
        "\xff\xfe\xcc\x81\xcc\x81"
        "a",
    };
    for (const char* encoding : {"UTF-8", "CP437", "SHIFT_JIS", "auto"}) {
        const TextCodec codec = TextCodec::open(encoding);
        for (const std::string& bytes : samples) {
            const text::DecodedText decoded = codec.decode(bytes);
            std::uint32_t next = 0;
            for (const text::TextCluster& cluster : decoded.clusters) {
                EXPECT_EQ(cluster.byte_offset, next) << encoding;
                EXPECT_GT(cluster.byte_length, 0u) << encoding;
                EXPECT_GE(cluster.count, 1u) << encoding;
                next = cluster.byte_offset + cluster.byte_length;
            }
            EXPECT_EQ(next, bytes.size()) << encoding << " on " << bytes;
        }
    }
}

}  // namespace
