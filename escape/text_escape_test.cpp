#include "escape/text_escape.h"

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
                             // Invisible characters by their code point.
                             {"\xef\xbb\xbf" "100", "\\uFEFF100"},     // the byte order mark
                             {"a\xe2\x80\x8b" "b", "a\\u200Bb"},       // zero-width space
                             {"\xe2\x80\xae", "\\u202E"},              // a direction override
                             {"\xe2\x81\xa4", "\\u2064"},              // the last one
                             {"\xe2\x81\xa5", "\xe2\x81\xa5"},        // U+2065 is not
                             {"\xc2\x85", "\\u0085"},                   // a C1 control
                             {"\xc2\xa0", "\xc2\xa0"},                  // no-break space shows
                         }));

class PrintableText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PrintableText, ShowsEveryByte) {
    const EscapeCase& c = GetParam();
    EXPECT_EQ(printable_text(c.in), c.out);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PrintableText,
                         ::testing::ValuesIn(std::vector<EscapeCase>{
                             {"plain", "plain"},
                             {"a\rb\0c\\d\x7f"s, "a\\x0Db\\x00c\\\\d\\x7F"},
                             {"caf\xc3\xa9", "caf\xc3\xa9"},            // valid UTF-8 as it is
                             {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
                             {"caf\xe9", "caf\\xE9"},                     // not UTF-8: the byte
                             {"\xe2\x82x", "\\xE2\\x82x"},             // cut short
                             {"\xef\xbb\xbf" "100", "\\xEF\\xBB\\xBF100"},   // the byte order mark
                             {"a\xe2\x80\x8b" "b", "a\\xE2\\x80\\x8Bb"},     // zero-width space
                             {"\xe2\x80\x8a", "\xe2\x80\x8a"},        // U+200A, a hair space, shows
                             {"\xc2\x9f", "\\xC2\\x9F"},              // C1 control
                             {"\xc2\xa0", "\xc2\xa0"},
                         }));

}   // namespace
