#include "text/utf8_decoder.h"
#include "text/utf8_encoder.h"
#include "text/utf8_validation.h"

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

// The validator's table and the library's decoder are two readings of the
// same rules, each the other's oracle: for every lead byte, every second
// byte and the boundary values of the bytes after it, they agree on whether
// a sequence is well-formed.
TEST(Utf8Validity, AgreesWithTheDecoder) {
    const unsigned char tails[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    std::vector<text::DecodedChar> decoded;
    std::string bytes;
    std::size_t disagreements = 0;
    auto check = [&] {
        decoded.clear();
        text::decode_utf8(bytes, decoded);
        const bool none_replaced = std::none_of(
            decoded.begin(), decoded.end(), [](const text::DecodedChar& c) { return c.replaced; });
        if (text::is_valid_utf8(bytes) != none_replaced && ++disagreements <= 10) {
            ADD_FAILURE() << quoted_bytes(bytes) << ": the decoder says "
                          << (none_replaced ? "valid" : "ill-formed");
        }
    };
    for (unsigned lead = 0; lead <= 0xFF; ++lead) {
        for (unsigned second = 0; second <= 0xFF; ++second) {
            bytes.assign({static_cast<char>(lead), static_cast<char>(second)});
            check();
            for (const unsigned char third : tails) {
                bytes.resize(2);
                bytes.push_back(static_cast<char>(third));
                check();
                for (const unsigned char fourth : tails) {
                    bytes.resize(3);
                    bytes.push_back(static_cast<char>(fourth));
                    check();
                }
            }
        }
    }
    EXPECT_EQ(disagreements, 0u);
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
