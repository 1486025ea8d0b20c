#include "text/auto_encoding.h"

#include <string>

#include <gtest/gtest.h>

#include "test_support/quoted_bytes.h"
#include "text/text_codec.h"

namespace {

// "Größe" in UTF-8 and in CP437.
const std::string UTF8_WORD =
    "Gr\xc3\xb6\xc3\x9f"
    "e";
const std::string CP437_WORD =
    "Gr\x94\xe1"
    "e";

struct AutoCase {
    const char* what;
    std::string bytes;
    std::size_t sequences;
    std::size_t ill_formed;
    const char* encoding;  // what auto reads the text as
};

TEST(AutoEncoding, ChoosesOnTheText) {
    const AutoCase cases[] = {
        {"empty", "", 0, 0, "UTF-8"},
        {"ASCII alone", "101 Disk not ready\n", 0, 0, "UTF-8"},
        {"valid UTF-8", UTF8_WORD + "\n", 2, 0, "UTF-8"},
        {"four-byte emoji", "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", 2, 0, "UTF-8"},
        {"a stray byte among UTF-8", UTF8_WORD + " \xff " + UTF8_WORD, 4, 1, "UTF-8"},
        {"a cut sequence at the end among UTF-8", UTF8_WORD + "\xc3", 2, 1, "UTF-8"},
        {"as many slips as sequences", "\xc3\xb6\x94", 1, 1, "CP437"},
        {"CP437 letters, no sequence", CP437_WORD + "\n", 0, 2, "CP437"},
        {"a lone high byte", "\xff", 0, 1, "CP437"},
        // A box's top edge holds one pair that is well-formed by chance (C4 BF).
        {"CP437 box edge", "\xda\xc4\xc4\xc4\xbf", 1, 3, "CP437"},
        {"overlong and surrogate forms are ill-formed", "\xc0\x80\xed\xa0\x80", 0, 5, "CP437"},
        {"lone continuation bytes", "\x80\xbf", 0, 2, "CP437"},
        {"a three-byte sequence cut short counts once", "\xe6\x97 \xe6\x97\xa5", 1, 1, "CP437"},
    };
    for (const AutoCase& c : cases) {
        const text::Utf8Census census = text::take_utf8_census(c.bytes);
        EXPECT_EQ(census.sequences, c.sequences) << c.what << ": " << quoted_bytes(c.bytes);
        EXPECT_EQ(census.ill_formed, c.ill_formed) << c.what << ": " << quoted_bytes(c.bytes);
        EXPECT_EQ(text::auto_reads_as_utf8(c.bytes), std::string(c.encoding) == "UTF-8")
            << c.what << ": " << quoted_bytes(c.bytes);
        EXPECT_EQ(text::TextCodec::open("auto").resolved_for(c.bytes).name(), c.encoding)
            << c.what << ": " << quoted_bytes(c.bytes);
    }
}

// A slip among UTF-8 text is drawn as UTF-8: its bad byte alone is U+FFFD,
// the letters around it stay what they are.
TEST(AutoEncoding, ASlipShowsAsOneReplacementCharacter) {
    const std::string bytes = UTF8_WORD + "\xff" + UTF8_WORD;
    const auto characters = text::TextCodec::open("auto").decode_characters(bytes);
    std::u32string decoded;
    for (const text::DecodedChar& c : characters) decoded += c.code_point;
    EXPECT_EQ(decoded, U"Gr\u00f6\u00dfe\ufffdGr\u00f6\u00dfe");
    EXPECT_FALSE(text::TextCodec::open("auto").is_valid(bytes));
    EXPECT_TRUE(text::TextCodec::open("auto").is_valid(CP437_WORD));
}

}  // namespace
