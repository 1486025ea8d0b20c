#include "tools/text_escape.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

struct EscapeCase {
    std::string in;
    std::string out;
};

// Names the row in test names and failure messages.
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << "\"" << printable_text(c.in) << "\""; }

class JsonStringText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringText, EscapesAsDocumented) {
    const EscapeCase& c = GetParam();
    SCOPED_TRACE("input \"" + printable_text(c.in) + "\"");
    EXPECT_EQ(json_string_text(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(Bytes, JsonStringText,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {"plain text 123", "plain text 123"},
                             {"say \"hi\"", "say \\\"hi\\\""},
                             {"C:\\dir", "C:\\\\dir"},
                             {"a\nb\r\tc", "a\\u000Ab\\u000D\\u0009c"},
                             {"\0\x1f\x7f"s, "\\u0000\\u001F\\u007F"},
                             {"/", "/"},
                             {"caf\xc3\xa9", "caf\xc3\xa9"},              // two-byte sequence kept
                             {"\xe2\x82\xac", "\xe2\x82\xac"},            // three bytes
                             {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},    // four bytes
                             {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},    // U+10FFFF, the last code point
                             {"caf\xe9", "caf\\u00E9"},                   // Latin-1 byte, not UTF-8
                             {"\x80", "\\u0080"},                         // a lone continuation byte
                             {"\xc0\xaf", "\\u00C0\\u00AF"},              // overlong form of '/'
                             {"\xe0\x80\xaf", "\\u00E0\\u0080\\u00AF"},   // overlong three-byte form
                             {"\xed\xa0\x80", "\\u00ED\\u00A0\\u0080"},   // a surrogate
                             {"\xf4\x90\x80\x80", "\\u00F4\\u0090\\u0080\\u0080"},   // beyond U+10FFFF
                             {"\xf5\x80", "\\u00F5\\u0080"},
                             {"\xe2\x82", "\\u00E2\\u0082"},     // cut short by the end
                             {"\xe2\x82x", "\\u00E2\\u0082x"},   // cut short by an ASCII byte
                             {"\xc3\xa9\xc3", "\xc3\xa9\\u00C3"},
                         }));

TEST(PrintableText, ControlBytesAndBackslashEscaped) {
    EXPECT_EQ(printable_text("a\rb\0c\\d\x7f\xe9"s), "a\\x0Db\\x00c\\\\d\\x7F\xe9");
    EXPECT_EQ(printable_text("plain"), "plain");
}

}   // namespace
