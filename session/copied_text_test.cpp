// A copy holds the characters as drawn: line ends as LF, a TAB as a TAB,
// and nothing that could steer a terminal.
#include "session/copied_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(CopiedText, TheCharactersAsTheDisplayDrawsThem) {
    const struct {
        const char* name;
        std::string text;
        const char* encoding;
        std::string copied;
    } cases[] = {
        {"plain words", "100 Printer", "UTF-8", "100 Printer"},
        {"CR LF and LF end lines as LF", "a\r\n\r\nb\nc", "UTF-8", "a\n\nb\nc"},
        {"a TAB stays", "a\tb", "UTF-8", "a\tb"},
        {"a lone CR as its picture", "a\rb", "UTF-8",
         "a\xE2\x90\x8D"
         "b"},
        {"ESC and BEL as their pictures", "\x1b]52;c;AA\x07", "UTF-8",
         "\xE2\x90\x9B]52;c;AA\xE2\x90\x87"},
        {"DEL as its picture", "\x7f", "UTF-8", "\xE2\x90\xA1"},
        {"a C1 control (CSI) as U+FFFD",
         "\xC2\x9B"
         "2J",
         "UTF-8",
         "\xEF\xBF\xBD"
         "2J"},
        {"a bidi override, alone, as U+FFFD",
         "a\xE2\x80\xAE"
         "b",
         "UTF-8",
         "a\xEF\xBF\xBD"
         "b"},
        {"a byte that does not decode", "a\xFF", "UTF-8", "a\xEF\xBF\xBD"},
        {"CJK and a combining mark", "\xE6\xBC\xA2 e\xCC\x81", "UTF-8", "\xE6\xBC\xA2 e\xCC\x81"},
        {"code page 437 in UTF-8",
         "Gr\x94\xE1"
         "e \xC9\xCD\xBB",
         "CP437",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},
    };
    for (const auto& c : cases) {
        const text::TextCodec codec = text::TextCodec::open(c.encoding);
        EXPECT_EQ(copied_text(c.text, 0, static_cast<std::uint32_t>(c.text.size()), codec),
                  c.copied)
            << c.name;
    }
}

TEST(CopiedText, OnlyTheSelectedBytes) {
    const text::TextCodec utf8 = text::TextCodec::open("UTF-8");
    const std::string text = "100 Printer out of paper\r\n";
    EXPECT_EQ(copied_text(text, 4, 11, utf8), "Printer");
    EXPECT_EQ(copied_text(text, 19, 26, utf8), "paper\n");
    EXPECT_EQ(copied_text(text, 5, 5, utf8), "") << "an empty selection";
    EXPECT_EQ(copied_text(text, 21, 400, utf8), "per\n") << "cut at the text's end";
    // auto is judged on the whole text, not on the part selected: the
    // stray byte alone would read as code page 437 (a sharp s), among the
    // UTF-8 of the whole text it is a byte that does not decode.
    const std::string mostly_utf8 = "\xC3\xA9 \xC3\xA9 \xE1";
    const text::TextCodec automatic = text::TextCodec::open("auto");
    EXPECT_EQ(copied_text(mostly_utf8, 6, 7, automatic), "\xEF\xBF\xBD");
    EXPECT_EQ(copied_text(mostly_utf8, 0, 2, automatic), "\xC3\xA9");
}

}  // namespace
