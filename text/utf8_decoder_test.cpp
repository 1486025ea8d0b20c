#include "text/utf8_decoder.h"
#include "text/utf8_encoder.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/quoted_bytes.h"

namespace {

using std::string_literals::operator""s;

// A character as the test writes it: code point and byte range, replaced
// when the code point is U+FFFD from an ill-formed sequence.
struct Expected {
    char32_t code_point;
    std::uint32_t offset;
    std::uint32_t length;
    bool replaced;
};

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<Expected> expected;
};

// The input bytes, as the test's parameter.
void PrintTo(const Utf8Case& c, std::ostream* out) { *out << quoted_bytes(c.bytes); }

constexpr char32_t FFFD = 0xFFFD;

// The cases of the Unicode standard's "U+FFFD Substitution of Maximal
// Subparts" (chapter 3), and the boundaries around them.
const std::vector<Utf8Case>& utf8_cases() {
    static const std::vector<Utf8Case> cases = {
        {"Ascii", "ab", {{'a', 0, 1, false}, {'b', 1, 1, false}}},
        {"TwoThreeFourBytes",
         "\xc3\xb6\xe6\x97\xa5\xf0\x9f\x98\x80",
         {{0xF6, 0, 2, false}, {0x65E5, 2, 3, false}, {0x1F600, 5, 4, false}}},
        {"LoneContinuation",
         "a\x80"
         "b",
         {{'a', 0, 1, false}, {FFFD, 1, 1, true}, {'b', 2, 1, false}}},
        {"OverlongTwoByte", "\xc0\xaf", {{FFFD, 0, 1, true}, {FFFD, 1, 1, true}}},
        {"OverlongThreeByte",
         "\xe0\x80\xaf",
         {{FFFD, 0, 1, true}, {FFFD, 1, 1, true}, {FFFD, 2, 1, true}}},
        {"Surrogate", "\xed\xa0\x80", {{FFFD, 0, 1, true}, {FFFD, 1, 1, true}, {FFFD, 2, 1, true}}},
        {"AboveUnicode",
         "\xf4\x90\x80\x80",
         {{FFFD, 0, 1, true}, {FFFD, 1, 1, true}, {FFFD, 2, 1, true}, {FFFD, 3, 1, true}}},
        {"TruncatedThreeByteIsOne",
         "\xe6\x97"
         "a",
         {{FFFD, 0, 2, true}, {'a', 2, 1, false}}},
        {"TruncatedFourByteIsOne",
         "\xf0\x9f\x98"
         "a",
         {{FFFD, 0, 3, true}, {'a', 3, 1, false}}},
        {"TruncatedAtEnd", "a\xf0\x9f", {{'a', 0, 1, false}, {FFFD, 1, 2, true}}},
        {"LeadAfterLead", "\xe6\xe6\x97\xa5", {{FFFD, 0, 1, true}, {0x65E5, 1, 3, false}}},
        {"NeverUsedBytes", "\xfe\xff", {{FFFD, 0, 1, true}, {FFFD, 1, 1, true}}},
        // The example of Unicode Table 3-8: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
        {"UnicodeTable3_8",
         "\x61\xf1\x80\x80\xe1\x80\xc2\x62\x80\x63\x80\xbf\x64",
         {{'a', 0, 1, false},
          {FFFD, 1, 3, true},
          {FFFD, 4, 2, true},
          {FFFD, 6, 1, true},
          {'b', 7, 1, false},
          {FFFD, 8, 1, true},
          {'c', 9, 1, false},
          {FFFD, 10, 1, true},
          {FFFD, 11, 1, true},
          {'d', 12, 1, false}}},
        {"NulIsACharacter", "\0"s, {{0, 0, 1, false}}},
    };
    return cases;
}

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decoding, ReplacesEachMaximalSubpart) {
    const Utf8Case& c = GetParam();
    std::vector<text::DecodedChar> actual;
    text::decode_utf8(c.bytes, actual);
    ASSERT_EQ(actual.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].code_point, c.expected[i].code_point) << c.name << " #" << i;
        EXPECT_EQ(actual[i].byte_offset, c.expected[i].offset) << c.name << " #" << i;
        EXPECT_EQ(actual[i].byte_length, c.expected[i].length) << c.name << " #" << i;
        EXPECT_EQ(actual[i].replaced, c.expected[i].replaced) << c.name << " #" << i;
    }
    const bool none_replaced = std::none_of(c.expected.begin(), c.expected.end(),
                                            [](const Expected& e) { return e.replaced; });
    EXPECT_EQ(text::is_valid_utf8(c.bytes), none_replaced) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decoding, ::testing::ValuesIn(utf8_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Fed in blocks of every size, the validator agrees with is_valid_utf8 on
// the whole: sequences cut between blocks are joined, never misjudged.
TEST(Utf8Validator, AgreesWithTheWholeAtEveryBlockSize) {
    const std::string samples[] = {
        "Gr\xc3\xb6\xc3\x9f"
        "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 end",
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80",
        "ok \xe6\x97",  // cut off at the very end
        "a\xe6\x97"
        "b",             // cut off by an ASCII byte
        "\xe0\x80\xaf",  // overlong
        "\xed\xa0\x80",  // a surrogate
        "\xc3",          // a lone lead byte
        "x\xff\xfe",
        "",
    };
    for (const std::string& bytes : samples) {
        const bool whole = text::is_valid_utf8(bytes);
        for (std::size_t block = 1; block <= bytes.size() + 1; ++block) {
            text::Utf8Validator validator;
            for (std::size_t at = 0; at < bytes.size(); at += block) {
                validator.feed(std::string_view(bytes).substr(at, block));
            }
            EXPECT_EQ(validator.finish(), whole) << "block " << block << " of \"" << bytes << '"';
        }
    }
}

// Runs of ASCII are passed over a word at a time: a sequence after a run
// of any length, at any place in a word, is judged as it is alone, and so
// is the ASCII after it.
TEST(Utf8Validity, SequencesAfterAsciiRunsOfEveryLength) {
    const struct {
        const char* bytes;
        bool valid;
    } sequences[] = {
        {"\xc3\xb6", true},      {"\xe6\x97\xa5", true},  {"\xf0\x9f\x98\x80", true},
        {"\xe0\x80\xaf", false}, {"\xed\xa0\x80", false}, {"\xc3", false},
        {"\xff", false},         {"\x80", false},
    };
    for (const auto& sequence : sequences) {
        for (std::size_t run = 0; run <= 19; ++run) {
            for (std::size_t after : {0, 1, 9}) {
                const std::string bytes =
                    std::string(run, 'a') + sequence.bytes + std::string(after, 'z');
                EXPECT_EQ(text::is_valid_utf8(bytes), sequence.valid)
                    << run << " ASCII bytes before \"" << sequence.bytes << "\", " << after
                    << " after";
            }
        }
    }
}

TEST(Utf8Encoding, ScalarValuesRoundTripOthersBecomeReplacement) {
    const struct {
        char32_t code_point;
        std::string bytes;
    } cases[] = {
        {U'a', "a"},
        {0xF6, "\xc3\xb6"},
        {0x65E5, "\xe6\x97\xa5"},
        {0x1F600, "\xf0\x9f\x98\x80"},
        {0xD800, "\xef\xbf\xbd"},
        {0x110000, "\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::to_utf8(std::u32string(1, c.code_point)), c.bytes)
            << std::hex << static_cast<std::uint32_t>(c.code_point);
    }
    EXPECT_EQ(text::to_utf8(U"e\u0301x"), "e\xcc\x81x");
}

}  // namespace
