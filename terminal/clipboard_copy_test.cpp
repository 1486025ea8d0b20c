// base64 as RFC 4648 gives it, and the terminal's copy sequence as its
// terminfo declares it.
#include "terminal/clipboard_copy.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <curses.h>
#include <term.h>

namespace {

TEST(ClipboardCopy, Base64AsTheStandardHasIt) {
    // RFC 4648, section 10, and bytes of every value.
    const struct {
        const char* bytes;
        std::size_t size;
        const char* encoded;
    } cases[] = {
        {"", 0, ""},
        {"f", 1, "Zg=="},
        {"fo", 2, "Zm8="},
        {"foo", 3, "Zm9v"},
        {"foob", 4, "Zm9vYg=="},
        {"fooba", 5, "Zm9vYmE="},
        {"foobar", 6, "Zm9vYmFy"},
        {"\x00\xFF\xFE\x1B\x07", 5, "AP/+Gwc="},
        {"\xE2\x90\x9B", 3, "4pCb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64(std::string_view(c.bytes, c.size)), c.encoded) << c.encoded;
}

// What clipboard_copy_bytes answers for `text` on a terminal of type `term`.
std::optional<std::string> copy_bytes_on(const char* term, std::string_view text) {
    int error = 0;
    if (setupterm(term, 1, &error) != OK) {
        ADD_FAILURE() << "no terminfo for " << term;
        return std::nullopt;
    }
    std::optional<std::string> bytes = clipboard_copy_bytes(text);
    del_curterm(cur_term);
    return bytes;
}

// The sequence of a terminal that declares Ms (xterm), and none for one
// that does not (screen).
TEST(ClipboardCopy, OnlyATerminalThatDeclaresItGetsTheSequence) {
    EXPECT_EQ(copy_bytes_on("xterm", "100"), "\x1b]52;c;MTAw\x07");
    EXPECT_EQ(copy_bytes_on("xterm", "\xE2\x90\x9B]0;t"), "\x1b]52;c;4pCbXTA7dA==\x07");
    EXPECT_EQ(copy_bytes_on("screen", "100"), std::nullopt);
}

}  // namespace
