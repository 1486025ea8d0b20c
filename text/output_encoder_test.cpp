#include "text/output_encoder.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "test_support/quoted_bytes.h"
#include "text/text_codec.h"

namespace {

struct EncoderCase {
    const char* encoding;
    std::u32string characters;
    std::string bytes;
    std::size_t missing;
};

TEST(OutputEncoder, WritesWhatTheEncodingHasAndNamesTheRest) {
    const EncoderCase cases[] = {
        {"UTF-8", U"Gr\u00f6\u00dfe \u65e5",
         "Gr\xc3\xb6\xc3\x9f"
         "e \xe6\x97\xa5",
         0},
        {"ISO-8859-1", U"Gr\u00f6\u00dfe",
         "Gr\xf6\xdf"
         "e",
         0},
        {"ISO-8859-1", U"\u65e5!", "<U+65E5>!", 1},
        {"ANSI_X3.4-1968", U"caf\u00e9 \u20ac", "caf<U+00E9> <U+20AC>", 2},
        {"SHIFT_JIS", U"\u8868", "\x95\x5c", 0},
    };
    for (const EncoderCase& c : cases) {
        text::OutputEncoder encoder(c.encoding);
        std::string out;
        encoder.append(c.characters, out);
        encoder.finish(out);
        EXPECT_EQ(out, c.bytes) << c.encoding << ": " << quoted_bytes(out);
        EXPECT_EQ(encoder.missing(), c.missing) << c.encoding;
    }
}

// A stateful encoding returns to its initial state at the end, and its
// stand-ins for missing characters are plain ASCII after it.
TEST(OutputEncoder, StatefulEncodingEndsInItsInitialState) {
    text::OutputEncoder encoder("ISO-2022-JP");
    std::string out;
    encoder.append(U"\u65e5\u00f6", out);
    encoder.finish(out);
    EXPECT_EQ(out, "\x1b$BF|\x1b(B<U+00F6>") << quoted_bytes(out);
    EXPECT_EQ(encoder.missing(), 1u);
}

TEST(OutputEncoder, UnknownEncodingIsRefused) {
    EXPECT_THROW(text::OutputEncoder("NO-SUCH-ENCODING"), text::UnknownEncoding);
}

TEST(TerminalEncoding, FollowsTheEnvironmentsLocale) {
    const char* saved = std::getenv("LC_ALL");
    const std::string kept = saved != nullptr ? saved : "";
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(text::terminal_encoding(), "ANSI_X3.4-1968");
    setenv("LC_ALL", "no_SUCH.locale", 1);
    EXPECT_EQ(text::terminal_encoding(), "ANSI_X3.4-1968");
    if (saved != nullptr)
        setenv("LC_ALL", kept.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

}  // namespace
