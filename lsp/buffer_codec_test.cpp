#include "lsp/buffer_codec.h"

#include <gtest/gtest.h>

#include "text/text_codec.h"

namespace lsp {
namespace {

using Kind = BufferCodec::Kind;

TEST(BufferCodec, TheFileAndTheBufferTellHowItIsSaved) {
    const std::string cp437_disk = "Caf\x82 \xBA\n";  // "Café ║" in CP437
    struct Case {
        const char* what;
        const char* setting;
        std::optional<std::string> disk;
        std::string text;
        Kind kind;
    } cases[] = {
        {"no file", "auto", std::nullopt, "Caf\xC3\xA9\n", Kind::UTF8},
        {"a UTF-8 file", "auto", "Caf\xC3\xA9\n", "Caf\xC3\xA9\n", Kind::UTF8},
        {"decoded as CP437", "auto", cp437_disk, "Caf\xC3\xA9 \xE2\x95\x91\n", Kind::ICONV},
        {"decoded a byte each", "auto", cp437_disk, "Caf\xC2\x82 \xC2\xBA\n", Kind::ONE_PER_BYTE},
        {"changed, control code points", "auto", cp437_disk, "Caf\xC2\x82 x\n", Kind::ONE_PER_BYTE},
        {"changed, box drawing", "auto", cp437_disk, "\xE2\x95\x91 x\n", Kind::ICONV},
        {"UTF-8 named", "utf8", cp437_disk, "x\n", Kind::UTF8},
        {"another encoding named", "ISO-8859-7", std::nullopt, "\xCE\xB1\n", Kind::ICONV},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        EXPECT_EQ(choose_buffer_codec(item.setting, item.disk, item.text).kind(), item.kind);
    }
}

TEST(BufferCodec, SavedBytesAreTheFilesAndWhatCannotBeHeldIsMarked) {
    const BufferCodec cp437 = BufferCodec::named("CP437");
    const SavedBytes saved = cp437.encode("Caf\xC3\xA9 \xF0\x9F\x98\x80 \xE2\x95\x91");
    EXPECT_EQ(saved.bytes, "Caf\x82 ? \xBA");
    ASSERT_EQ(saved.unencodable.size(), 1u);
    EXPECT_EQ(saved.unencodable[0].text_offset, 6u);
    EXPECT_EQ(saved.unencodable[0].text_length, 4u);
    EXPECT_EQ(saved.unencodable[0].code_point, U'\U0001F600');

    const SavedBytes per_byte = BufferCodec::one_per_byte().encode(
        "\xC2\x82\xC4\x80"
        "a");
    EXPECT_EQ(per_byte.bytes, "\x82?a");
    ASSERT_EQ(per_byte.unencodable.size(), 1u);
    EXPECT_EQ(per_byte.unencodable[0].code_point, U'\u0100');

    std::size_t length = 0;
    EXPECT_EQ(cp437.saved_size("\xE2\x95\x91", length), 1u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(BufferCodec::utf8().saved_size("\xE2\x95\x91", length), 3u);
}

TEST(BufferCodec, AnUnknownNameIsRefused) {
    EXPECT_THROW(BufferCodec::named("NO-SUCH-ENCODING"), text::UnknownEncoding);
}

}  // namespace
}  // namespace lsp
