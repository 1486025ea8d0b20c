#include "text/visible_text.h"

#include <string>

#include <gtest/gtest.h>

#include "test_support/quoted_bytes.h"
#include "text/utf8_encoder.h"

namespace {

using namespace std::string_literals;

struct VisibleCase {
    std::string bytes;
    const char* encoding;
    std::string shown;  // UTF-8
};

// What a terminal is given for each kind of byte: nothing that it would act on.
TEST(LineCharacters, EveryControlShowsAsCharacters) {
    const VisibleCase cases[] = {
        {"plain text", "UTF-8", "plain text"},
        {"a\tb", "UTF-8", "a\tb"},
        {"\x1b]0;PWNED\x07\x1b[2J", "UTF-8", "ESC]0;PWNED^GESC[2J"},
        {"\x00\x01\x1a\x1f"s, "UTF-8", "^@^A^Z^_"},
        {"cr\rdel\x7f", "UTF-8", "cr^Mdel^?"},
        {"\xc2\x9b"
         "31m",
         "UTF-8", "<U+009B>31m"},
        {"a\xe2\x80\xae"
         "b\xe2\x81\xa6"
         "c",
         "UTF-8", "a<U+202E>b<U+2066>c"},
        {"Gr\xc3\xb6\xc3\x9f"
         "e \xff\xe6\x97",
         "UTF-8",
         "Gr\xc3\xb6\xc3\x9f"
         "e <FF><E6><97>"},
        {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", "UTF-8", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd"},
        // In code page 437 the bytes of C1 are letters, and 0x1B is still ESC.
        {"\x9b\x94\x1b", "CP437",
         "\xc2\xa2\xc3\xb6"
         "ESC"},
        {"\x95\x5c", "SHIFT_JIS", "\xe8\xa1\xa8"},
    };
    for (const VisibleCase& c : cases) {
        const text::TextCodec codec = text::TextCodec::open(c.encoding);
        EXPECT_EQ(text::to_utf8(text::line_characters(c.bytes, codec, true)), c.shown)
            << quoted_bytes(c.bytes) << " in " << c.encoding;
    }
}

// Without `visible` the characters stay as decoded, and only what does not
// decode changes.
TEST(LineCharacters, NotVisibleKeepsTheCharacters) {
    const text::TextCodec utf8 = text::TextCodec::open("UTF-8");
    EXPECT_EQ(text::line_characters("\x1b[2J\xff\xc3\xb6", utf8, false), U"\x1b[2J\ufffd\u00f6");
}

}  // namespace
