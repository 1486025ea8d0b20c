#include "text/escape.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "text/utf8_validation.h"

namespace {

using namespace std::string_literals;

struct EscapeCase {
    std::string in;
    std::string out;
};

// Names the row in test names and failure messages.
void PrintTo(const EscapeCase& c, std::ostream* os) {
    *os << "\"" << text::printable_text(c.in) << "\"";
}

class JsonStringText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringText, EscapesAsDocumented) {
    const EscapeCase& c = GetParam();
    SCOPED_TRACE("input \"" + text::printable_text(c.in) + "\"");
    EXPECT_EQ(text::json_string_text(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, JsonStringText,
    ::testing::ValuesIn(std::vector<EscapeCase>{
        {"plain text 123", "plain text 123"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir", "C:\\\\dir"},
        {"a\nb\r\tc", "a\\u000Ab\\u000D\\u0009c"},
        {"\0\x1f\x7f"s, "\\u0000\\u001F\\u007F"},
        {"/", "/"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},                        // two-byte sequence kept
        {"\xe2\x82\xac", "\xe2\x82\xac"},                      // three bytes
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},              // four bytes
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},              // U+10FFFF, the last code point
        {"caf\xe9", "caf\\u00E9"},                             // Latin-1 byte, not UTF-8
        {"\x80", "\\u0080"},                                   // a lone continuation byte
        {"\xc0\xaf", "\\u00C0\\u00AF"},                        // overlong form of '/'
        {"\xe0\x80\xaf", "\\u00E0\\u0080\\u00AF"},             // overlong three-byte form
        {"\xed\xa0\x80", "\\u00ED\\u00A0\\u0080"},             // a surrogate
        {"\xf4\x90\x80\x80", "\\u00F4\\u0090\\u0080\\u0080"},  // beyond U+10FFFF
        {"\xf5\x80", "\\u00F5\\u0080"},
        {"\xe2\x82", "\\u00E2\\u0082"},    // cut short by the end
        {"\xe2\x82x", "\\u00E2\\u0082x"},  // cut short by an ASCII byte
        {"\xc3\xa9\xc3", "\xc3\xa9\\u00C3"},
        // Invisible characters by their code point.
        {"\xef\xbb\xbf"
         "100",
         "\\uFEFF100"},  // the byte order mark
        {"a\xe2\x80\x8b"
         "b",
         "a\\u200Bb"},                     // zero-width space
        {"\xe2\x80\xae", "\\u202E"},       // a direction override
        {"\xe2\x81\xa4", "\\u2064"},       // the last one
        {"\xe2\x81\xa5", "\xe2\x81\xa5"},  // U+2065 is not
        // Every bidi control: the isolates beside the embeddings and overrides.
        {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "\\u202A\\u202B\\u202C\\u202D"},
        {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "\\u2066\\u2067\\u2068\\u2069"},
        {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", "\\u061C\\u200E\\u200F"},
        {"\xc2\x85", "\\u0085"},   // a C1 control
        {"\xc2\xa0", "\xc2\xa0"},  // no-break space shows
    }));

class PrintableText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PrintableText, ShowsEveryByte) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(text::printable_text(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PrintableText,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {"plain", "plain"},
                             {"a\rb\0c\\d\x7f"s, "a\\x0Db\\x00c\\\\d\\x7F"},
                             {"caf\xc3\xa9", "caf\xc3\xa9"},  // valid UTF-8 as it is
                             {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                             {"caf\xe9", "caf\\xE9"},       // not UTF-8: the byte
                             {"\xe2\x82x", "\\xE2\\x82x"},  // cut short
                             {"\xef\xbb\xbf"
                              "100",
                              "\\xEF\\xBB\\xBF100"},  // the byte order mark
                             {"a\xe2\x80\x8b"
                              "b",
                              "a\\xE2\\x80\\x8Bb"},             // zero-width space
                             {"\xe2\x80\x8a", "\xe2\x80\x8a"},  // U+200A, a hair space, shows
                             {"\xc2\x9f", "\\xC2\\x9F"},        // C1 control
                             {"\xc2\xa0", "\xc2\xa0"},
                             // Sequences that would steer a terminal.
                             {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},  // OSC: the window title
                             {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},        // CSI: clear the screen
                             {"\x9b"
                              "31m",
                              "\\x9B31m"},  // the 8-bit CSI byte
                             {"\x9d"
                              "0;t\x9c",
                              "\\x9D0;t\\x9C"},  // 8-bit OSC and ST
                             {"\xc2\x9b"
                              "31m",
                              "\\xC2\\x9B31m"},  // CSI as U+009B
                             {"\x1a", "\\x1A"},
                             {"\xe2\x81\xa7", "\\xE2\\x81\\xA7"},  // a right-to-left isolate
                         }));

// No character that reorders a line survives either escaping, and only
// those characters count as bidi controls.
TEST(BidiControls, AreEscapedWhereverTextIsEscaped) {
    int controls = 0;
    for (char32_t code_point = 0x80; code_point < 0x3000; ++code_point) {
        if (!text::is_bidi_control(code_point)) continue;
        ++controls;
        // Two or three bytes of UTF-8 below U+3000.
        std::string bytes;
        if (code_point < 0x800) {
            bytes += static_cast<char>(0xC0 | (code_point >> 6));
        } else {
            bytes += static_cast<char>(0xE0 | (code_point >> 12));
            bytes += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        }
        bytes += static_cast<char>(0x80 | (code_point & 0x3F));
        const std::string printable = text::printable_text(bytes);
        EXPECT_EQ(printable.size(), 4 * bytes.size()) << printable;
        EXPECT_EQ(printable.substr(0, 2), "\\x") << printable;
        EXPECT_EQ(text::json_string_text(bytes).substr(0, 2), "\\u")
            << text::hex_number(code_point);
    }
    EXPECT_EQ(controls, 12);
}

// Whatever the bytes, the result holds no control byte and no C1 character.
TEST(PrintableText, NoControlSurvivesAnyInput) {
    std::string every_byte;
    for (int byte = 0; byte < 256; ++byte) every_byte.push_back(static_cast<char>(byte));
    std::vector<std::string> inputs{every_byte};
    // Every two-byte sequence, so that every C1 character (C2 80 to C2 9F)
    // and every broken sequence is among them.
    for (int lead = 0x80; lead < 0x100; ++lead)
        for (int next = 0; next < 0x100; ++next)
            inputs.push_back(std::string{static_cast<char>(lead), static_cast<char>(next)});
    for (const std::string& input : inputs) {
        const std::string out = text::printable_text(input);
        for (std::size_t at = 0; at < out.size(); ++at) {
            const auto byte = static_cast<unsigned char>(out[at]);
            ASSERT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte in " << out;
            // Bytes from 0x80 up in the output are whole valid sequences of
            // visible characters, so a C1 byte could only be a continuation.
            ASSERT_FALSE(byte == 0xC2 && at + 1 < out.size() &&
                         static_cast<unsigned char>(out[at + 1]) <= 0x9F)
                << "C1 character in " << out;
        }
    }
}

TEST(HexNumber, UpperCaseDigitsAfterALowerCaseX) {
    EXPECT_EQ(text::hex_number(0), "0x0");
    EXPECT_EQ(text::hex_number(0x1A), "0x1A");
    EXPECT_EQ(text::hex_number(0x1A, 4), "0x001A");
    EXPECT_EQ(text::hex_number(0x8000000A, 8), "0x8000000A");
    EXPECT_EQ(text::hex_number(0x123456789ABCDEF0u, 4), "0x123456789ABCDEF0");
}

// The bytes of keys and titles in JSON: valid UTF-8 known, each byte that is
// not part of it replaced, and every byte in hex.
TEST(BytesBesideText, ValidityReplacementAndHex) {
    struct Row {
        std::string bytes;
        bool valid;
        std::string replaced;
        std::string hex;
    };
    const Row rows[] = {
        {"", true, "", ""},
        {"abc", true, "abc", "616263"},
        {"caf\xC3\xA9", true, "caf\xC3\xA9", "636166C3A9"},
        {"\xFF"
         "1",
         false,
         "\xEF\xBF\xBD"
         "1",
         "FF31"},
        {"\xC3", false, "\xEF\xBF\xBD", "C3"},
        {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "EDA080"},  // a surrogate
        {std::string("a\0b", 3), true, std::string("a\0b", 3), "610062"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hex);
        EXPECT_EQ(text::is_valid_utf8(row.bytes), row.valid);
        EXPECT_EQ(text::utf8_with_replacements(row.bytes), row.replaced);
        EXPECT_EQ(text::hex_bytes(row.bytes), row.hex);
    }
}

}  // namespace

namespace {

TEST(CutKey, WholeUpTo40BytesThenCutAfter32) {
    EXPECT_EQ(text::cut_key(""), "");
    EXPECT_EQ(text::cut_key(std::string(40, 'k')), std::string(40, 'k'));
    EXPECT_EQ(text::cut_key(std::string(41, 'k')), std::string(32, 'k') + "...");
    EXPECT_EQ(text::cut_key(std::string(100000, 'k')), std::string(32, 'k') + "...");
}

}  // namespace
