#include "lookup/entry_lookup.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/line_scan.h"
#include "lookup/string_source.h"

namespace {

using std::string_literals::operator""s;

const std::size_t BLOCK_SIZES[] = {1, 2, 3, 7, 211, TEXT_STREAM_BLOCK_SIZE};

// The example fragment of an error text file, CR LF line ends.
const std::string EXAMPLE =
    "100 Printer out of paper\r\n"
    "   Load paper into the printer.\r\n"
    "---------\r\n"
    "101 Disk not ready\r\n"
    "   The drive holds no medium.\r\n"
    "\r\n"
    "   Insert a medium and try again.\r\n"
    "---------\r\n";

const std::string EXAMPLE_101 =
    "101 Disk not ready\n   The drive holds no medium.\n\r\n   Insert a medium and try again.\n";
const std::string EXAMPLE_100 = "100 Printer out of paper\n   Load paper into the printer.\n";

std::string repeat(char c, std::size_t count) { return std::string(count, c); }

// A line of `length` bytes before its LF, beginning with `start`.
std::string line(const std::string& start, std::size_t length) {
    return start + repeat('x', length - start.size()) + "\n";
}

struct Lookup {
    bool found = false;
    std::string text;  // the textLength bytes of textBuffer
    std::int32_t textLength = -1;
    bool zeros_behind = false;  // every byte from textLength on is zero
};

// Runs lookup_entry over `contents` through an in-memory source, with
// buffers that hold garbage from before.
Lookup run_lookup(const std::string& contents, const char* key, std::size_t block_size,
                  std::optional<std::size_t> fail_at = std::nullopt) {
    static TextStream stream;
    static LineBuffer lineBuffer;
    static TextBuffer textBuffer;
    std::memset(lineBuffer, 'G', sizeof lineBuffer);
    std::memset(textBuffer, 'G', sizeof textBuffer);
    std::int32_t textLength = 12345;

    StringSource source(contents, fail_at);
    stream.open_source(source, block_size);
    Lookup result;
    result.found = lookup_entry(key, stream, lineBuffer, textBuffer, textLength);
    stream.close();
    result.textLength = textLength;
    if (textLength >= 0 && textLength <= MAX_TEXT_LENGTH) {
        result.text.assign(textBuffer, static_cast<std::size_t>(textLength));
        result.zeros_behind = true;
        for (std::size_t i = static_cast<std::size_t>(textLength); i < TEXT_BUFFER_SIZE; ++i)
            if (textBuffer[i] != '\0') result.zeros_behind = false;
    }
    return result;
}

struct LookupCase {
    const char* name;
    std::string contents;
    const char* key;
    bool found;
    std::string text;  // the entry text when found
};

// On every scan path the processor has.
void check_case(const LookupCase& c, std::size_t block_size,
                std::optional<std::size_t> fail_at = std::nullopt) {
    const LineScanPath before = line_scan_path();
    for (LineScanPath path : LINE_SCAN_PATHS) {
        if (!use_line_scan_path(path)) continue;
        SCOPED_TRACE(testing::Message() << c.name << " key \"" << c.key << "\" block size "
                                        << block_size << " scan " << line_scan_path_name(path)
                                        << " file " << quoted_bytes(c.contents.substr(0, 300)));
        Lookup result = run_lookup(c.contents, c.key, block_size, fail_at);
        EXPECT_EQ(result.found, c.found);
        ASSERT_GE(result.textLength, 0);
        ASSERT_LE(result.textLength, MAX_TEXT_LENGTH);
        EXPECT_EQ(quoted_bytes(result.text), quoted_bytes(c.found ? c.text : ""));
        EXPECT_TRUE(result.zeros_behind) << "bytes behind the text are not all zero";
    }
    use_line_scan_path(before);
}

TEST(EntryLookupTest, ExampleFile) {
    const std::vector<LookupCase> cases = {
        {"Key101", EXAMPLE, "101", true, EXAMPLE_101},
        {"Key100", EXAMPLE, "100", true, EXAMPLE_100},
        {"KeyPrefix10", EXAMPLE, "10", true, EXAMPLE_100},
        {"Key102Missing", EXAMPLE, "102", false, ""},
        {"EmptyKey", EXAMPLE, "", true, EXAMPLE_100},
        {"SameFileWithLf", "100 a\n b\n---------\n101 c\n\n d\n---------\n", "101", true,
         "101 c\n\r\n d\n"},
    };
    ASSERT_EQ(EXAMPLE_101.size(), 85u);
    for (const auto& c : cases)
        for (std::size_t block_size : BLOCK_SIZES) check_case(c, block_size);
}

TEST(EntryLookupTest, KeyRule) {
    const std::vector<LookupCase> cases = {
        {"PrefixOfLongerKey", "123 first\n---------\n12 second\n---------\n", "12", true,
         "123 first\n"},
        {"LeadingBlankNeverMatches", " 12 indented\n---------\n", "12", false, ""},
        {"CaseMatters", "AB upper\n---------\nab lower\n", "ab", true, "ab lower\n"},
        {"CaseMattersNotFound", "AB upper\n---------\n", "ab", false, ""},
        {"FirstOfDuplicates", "7 one\n---------\n7 two\n---------\n", "7", true, "7 one\n"},
        {"KeyLongerThanLine", "12\n---------\n", "123", false, ""},
        {"MaxLengthKey", "123456789012345 long key\n body\n", "123456789012345", true,
         "123456789012345 long key\n body\n"},
        {"EmptyKeyEmptyFirstLine", "\nabc\n---------\n", "", true, "\nabc\n"},
        {"EmptyKeyFirstLineSeparator", "---------\nabc\n---------\n", "", true, "---------\nabc\n"},
        {"EntryLineMayBeASeparatorLine", "---------x\nbody\n---------\n", "-", true,
         "---------x\nbody\n"},
        {"EmptyFile", "", "", false, ""},
        {"EmptyFileWithKey", "", "1", false, ""},
        {"OnlySub", "\x1a", "", false, ""},
        // A piece that begins with the key is an entry line, wherever it lies.
        {"KeyInSecondPieceOfLongLine", repeat('y', 218) + "42 tail\nbody\n---------\n", "42", true,
         "42 tail\nbody\n"},
        {"KeyInSeparatorTail", "---------\n---------42\n", "4", false, ""},
    };
    for (const auto& c : cases)
        for (std::size_t block_size : BLOCK_SIZES) check_case(c, block_size);
}

TEST(EntryLookupTest, EndOfTheEntry) {
    const std::vector<LookupCase> cases = {
        {"EntryLineIsLastLine", "a\n---------\n5 last\n", "5", true, "5 last\n"},
        {"EntryLineDirectlyBeforeSeparator", "5 alone\n---------\n body\n", "5", true, "5 alone\n"},
        {"LastEntryWithoutSeparator", "5 e\n b\n c\n", "5", true, "5 e\n b\n c\n"},
        {"EightHyphensAreBody", "5 e\n--------\n x\n---------\n", "5", true, "5 e\n--------\n x\n"},
        {"BlankBeforeNineHyphensIsBody", "5 e\n ---------\n---------\n", "5", true,
         "5 e\n ---------\n"},
        {"SeparatorWithText", "5 e\n b\n---------trailing text\n c\n", "5", true, "5 e\n b\n"},
        {"SeparatorWithCrLf", "5 e\r\n b\r\n---------\r\n c\r\n", "5", true, "5 e\n b\n"},
        // The separator test looks at the start of every piece, the second
        // piece of a long line included.
        {"SeparatorInSecondPiece", "5 e\n" + repeat('z', 216) + "---------\n" + " c\n", "5", true,
         "5 e\n" + repeat('z', 216)},
    };
    for (const auto& c : cases)
        for (std::size_t block_size : BLOCK_SIZES) check_case(c, block_size);
}

TEST(EntryLookupTest, LastLineWithoutLineEnd) {
    const std::vector<LookupCase> cases = {
        {"ShortEntryLineNotFound", "1 a\n---------\n5 no line end", "5", false, ""},
        {"EntryLineOf217NotFound", "1 a\n" + line("5", 217).substr(0, 217), "5", false, ""},
        {"EntryLineOf218Found", "1 a\n" + line("5", 218).substr(0, 218), "5", true,
         line("5", 218).substr(0, 218)},
        {"LongEntryLineFirstPieceOnly", line("5", 300).substr(0, 300), "5", true,
         line("5", 300).substr(0, 218)},
        {"ShortBodyRestDropped", "5 e\n b\n tail", "5", true, "5 e\n b\n"},
        {"BodyOf216Kept", "5 e\n" + repeat('b', 216), "5", true, "5 e\n" + repeat('b', 216)},
        {"LongBodyWholePiecesOnly", "5 e\n" + repeat('b', 300), "5", true,
         "5 e\n" + repeat('b', 216)},
        {"BodyOf432Kept", "5 e\n" + repeat('b', 432), "5", true, "5 e\n" + repeat('b', 432)},
    };
    for (const auto& c : cases)
        for (std::size_t block_size : BLOCK_SIZES) check_case(c, block_size);
}

TEST(EntryLookupTest, PiecesOfLongLines) {
    const std::vector<LookupCase> cases = {
        {"EntryLineOf300", line("5", 300) + "---------\n", "5", true, line("5", 300)},
        {"EntryLineOf218GetsCrLf", line("5", 218) + " b\n---------\n", "5", true,
         line("5", 218).substr(0, 218) + "\r\n b\n"},
        {"EntryLineOf217", line("5", 217) + "---------\n", "5", true, line("5", 217)},
        {"BodyLineOf216GetsCrLf", "5\n" + line("b", 216) + "---------\n", "5", true,
         "5\n" + line("b", 216).substr(0, 216) + "\r\n"},
        {"BodyLineOf217EndsWithLf", "5\n" + line("b", 217) + "---------\n", "5", true,
         "5\n" + line("b", 217)},
        {"BodyLineOf215", "5\n" + line("b", 215) + "---------\n", "5", true,
         "5\n" + line("b", 215)},
        {"BodyLineOf432GetsCrLf", "5\n" + line("b", 432) + "---------\n", "5", true,
         "5\n" + line("b", 432).substr(0, 432) + "\r\n"},
        {"BodyLineOf500", "5\n" + line("b", 500) + "---------\n", "5", true,
         "5\n" + line("b", 500)},
        {"EntryLineLfAloneIsKept", repeat('k', 218) + "\n\n---------\n", "k", true,
         repeat('k', 218) + "\r\n\r\n"},
    };
    for (const auto& c : cases)
        for (std::size_t block_size : BLOCK_SIZES) check_case(c, block_size);
}

TEST(EntryLookupTest, UnusualBytes) {
    const std::vector<LookupCase> cases = {
        {"SubAtEnd", "5 e\r\n b\r\n\x1a", "5", true, "5 e\n b\n"},
        {"SubInsideBody",
         "5 e\n b\x1a"
         "c\n---------\n",
         "5", true,
         "5 e\n b\x1a"
         "c\n"},
        {"SubAloneOnBodyLine", "5 e\n\x1a\n", "5", true, "5 e\n\x1a\n"},
        {"CrCrLf", "5 e\r\r\n b\r\r\n---------\r\n", "5", true, "5 e\r\n b\r\n"},
        {"CrInTheMiddle", "5 e\n a\rb\n", "5", true, "5 e\n a\rb\n"},
        {"CrAloneOnBodyLine", "5 e\n\r\r\n", "5", true, "5 e\n\r\n"},
        {"NulAtBodyStart", "5 e\n\0abc\n d\n"s, "5", true, "5 e\n\r\n d\n"},
        {"NulSecondInBody", "5 e\na\0bc\n d\n"s, "5", true, "5 e\n\r\n d\n"},
        {"NulThirdInBody", "5 e\nab\0c\n d\n"s, "5", true, "5 e\nab d\n"},
        {"NulLaterInBody", "5 e\nabcd\0ef\n d\n"s, "5", true, "5 e\nabcd d\n"},
        {"NulBehindKey", "12\0ab\n body\n"s, "12", true, "12 body\n"},
        {"NulAtEntryStartEmptyKey", "\0ab\n body\n"s, "", true, " body\n"},
        {"NulInsideKeyPosition",
         "1\0"
         "2 x\n12 y\n"s,
         "12", true, "12 y\n"},
        {"NulBeforeSeparator", "5 e\n\0---------\n x\n"s, "5", true, "5 e\n\r\n x\n"},
    };
    for (const auto& c : cases)
        for (std::size_t block_size : BLOCK_SIZES) check_case(c, block_size);
}

// An entry line of `entry` bytes and its LF, body lines of 99 bytes and their
// LF until `fill` bytes of text, then a line of 216 bytes, then "z\n".
std::string filled_file(std::size_t fill, std::string& text_at_fill) {
    std::string contents = line("9", 99);
    while (contents.size() + 100 <= fill) contents += line("b", 99);
    std::size_t rest = fill - contents.size();  // 0..99
    if (rest == 1) {
        // A piece of one byte would turn into CR LF; use two shorter lines.
        contents.resize(contents.size() - 100);
        contents += line("c", 49) + line("c", 50);
    } else if (rest > 1) {
        contents += line("c", rest - 1);
    }
    text_at_fill = contents;
    return contents + line("L", 216).substr(0, 216) + "\n" + "z\n---------\n";
}

TEST(EntryLookupTest, FillLimit) {
    std::string at_4781, at_4782, at_4780;
    std::string file_4781 = filled_file(4781, at_4781);
    std::string file_4782 = filled_file(4782, at_4782);
    std::string file_4780 = filled_file(4780, at_4780);
    ASSERT_EQ(at_4781.size(), 4781u);
    ASSERT_EQ(at_4782.size(), 4782u);
    const std::string piece_216 = line("L", 216).substr(0, 216);
    const std::vector<LookupCase> cases = {
        // At 4781 the 216-byte piece is still appended: the longest text.
        {"At4781", file_4781, "9", true, at_4781 + piece_216},
        // At 4782 the piece just read is dropped and the collection ends.
        {"At4782", file_4782, "9", true, at_4782},
        // At 4780 the 216-byte piece makes 4996; the LF alone is dropped.
        {"At4780", file_4780, "9", true, at_4780 + piece_216},
    };
    for (const auto& c : cases)
        for (std::size_t block_size : {std::size_t{3}, TEXT_STREAM_BLOCK_SIZE})
            check_case(c, block_size);

    Lookup longest = run_lookup(file_4781, "9", TEXT_STREAM_BLOCK_SIZE);
    EXPECT_EQ(longest.textLength, MAX_TEXT_LENGTH);
}

TEST(EntryLookupTest, EmptyLinesPastTheLimitStillStopAtIt) {
    // Empty lines add CR LF each; the text stops at the first piece read
    // with more than 4781 bytes collected.
    std::string contents = "9\n" + repeat('\n', 3000);
    Lookup result = run_lookup(contents, "9", TEXT_STREAM_BLOCK_SIZE);
    ASSERT_TRUE(result.found);
    std::string expected = "9\n";
    while (static_cast<std::int32_t>(expected.size()) <= TEXT_FILL_LIMIT) expected += "\r\n";
    EXPECT_EQ(result.text, expected);
    EXPECT_EQ(result.textLength, 4782);
}

TEST(EntryLookupTest, ReadFailureEndsTheSearchAndTheBody) {
    const std::string contents = "1 a\n b\n c\n---------\n2 d\n";
    struct Case {
        const char* name;
        std::size_t fail_at;
        const char* key;
        bool found;
        std::string text;
    };
    const Case cases[] = {
        {"FailsAtOnce", 0, "1", false, ""},
        {"FailsAtOnceEmptyKey", 0, "", false, ""},
        {"FailsInEntryLine", 2, "1", false, ""},
        {"FailsBeforeKeyIsReached", 12, "2", false, ""},
        // The partial piece of the failing read is not used, and the body
        // does not fill up with empty lines.
        {"FailsInBody", 8, "1", true, "1 a\n b\n"},
        {"FailsAfterBodyLine", 10, "1", true, "1 a\n b\n c\n"},
    };
    for (const auto& c : cases) {
        for (std::size_t block_size : BLOCK_SIZES) {
            check_case({c.name, contents, c.key, c.found, c.text}, block_size, c.fail_at);
        }
    }
}

TEST(EntryLookupTest, NothingOfAnEarlierEntrySurvives) {
    static TextStream stream;
    static LineBuffer lineBuffer;
    static TextBuffer textBuffer;
    std::int32_t textLength = 0;
    StringSource first(EXAMPLE);
    stream.open_source(first);
    ASSERT_TRUE(lookup_entry("101", stream, lineBuffer, textBuffer, textLength));
    ASSERT_EQ(textLength, 85);
    EXPECT_EQ(std::string(textBuffer, 86), EXAMPLE_101 + '\0');

    StringSource second(EXAMPLE);
    stream.open_source(second);
    EXPECT_FALSE(lookup_entry("999", stream, lineBuffer, textBuffer, textLength));
    EXPECT_EQ(textLength, 0);
    EXPECT_EQ(std::string(textBuffer, TEXT_BUFFER_SIZE), std::string(TEXT_BUFFER_SIZE, '\0'));

    StringSource third(EXAMPLE);
    stream.open_source(third);
    ASSERT_TRUE(lookup_entry("100", stream, lineBuffer, textBuffer, textLength));
    EXPECT_EQ(std::string(textBuffer, static_cast<std::size_t>(textLength)), EXAMPLE_100);
    stream.close();
}

TEST(EntryLookupTest, ReadsNoPieceBeyondTheSeparator) {
    // The lookup stops at the separator; the stream has not reached the end.
    static TextStream stream;
    static LineBuffer lineBuffer;
    static TextBuffer textBuffer;
    std::int32_t textLength = 0;
    StringSource source(EXAMPLE);
    stream.open_source(source);
    ASSERT_TRUE(lookup_entry("100", stream, lineBuffer, textBuffer, textLength));
    EXPECT_FALSE(stream.at_end());
    char next[SEARCH_READ_LIMIT] = {};
    stream.read_piece(next, SEARCH_READ_LIMIT);
    EXPECT_STREQ(next, "101 Disk not ready\n");
    stream.close();
}

}  // namespace
