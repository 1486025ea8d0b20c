// Well-formed UTF-8: a sequence's length and its maximal subpart at the
// boundaries of Table 3-7, the whole-text test over ASCII runs, and the
// validator fed in blocks.
#include "text/utf8_validation.h"

#include <gtest/gtest.h>

#include <string>

#include "text/escape.h"

namespace {

using std::string_literals::operator""s;

// At each edge of the table: the well-formed sequence's length (0 for none)
// and the maximal subpart that one replacement stands for.
TEST(Utf8Validity, SequenceAndMaximalSubpartAtTheTablesEdges) {
    struct Case {
        std::string bytes;
        std::size_t sequence;
        std::size_t subpart;
    };
    const Case cases[] = {
        {"a", 1, 1},
        {"\0"s, 1, 1},
        {"\x7F", 1, 1},
        {"\x80", 0, 1},              // a continuation byte alone
        {"\xC1\xBF", 0, 1},          // an overlong lead
        {"\xC2\x80", 2, 2},          // the first two-byte sequence
        {"\xDF\xBF", 2, 2},          // the last
        {"\xC2", 0, 1},              // cut off by the end
        {"\xC2\x7F", 0, 1},          // cut off by ASCII
        {"\xE0\x9F\x80", 0, 1},      // overlong
        {"\xE0\xA0\x80", 3, 3},      // U+0800
        {"\xE0\xA0", 0, 2},          // cut off after a fitting second byte
        {"\xED\x9F\xBF", 3, 3},      // U+D7FF
        {"\xED\xA0\x80", 0, 1},      // a surrogate
        {"\xEF\xBF\xBF", 3, 3},      // U+FFFF
        {"\xF0\x8F\xBF\xBF", 0, 1},  // overlong
        {"\xF0\x90\x80\x80", 4, 4},  // U+10000
        {"\xF0\x90\x80", 0, 3},      // cut off
        {"\xF0\x90\x80\x7F", 0, 3},  // a bad fourth byte
        {"\xF4\x8F\xBF\xBF", 4, 4},  // U+10FFFF
        {"\xF4\x90\x80\x80", 0, 1},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 1},  // no lead at all
        {"\xFF", 0, 1},
        {"\xC3\xA9rest", 2, 2},  // only the sequence at the start counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text::hex_bytes(c.bytes));
        EXPECT_EQ(text::utf8_sequence_length(c.bytes), c.sequence);
        EXPECT_EQ(text::maximal_subpart_length(c.bytes), c.subpart);
    }
    EXPECT_EQ(text::utf8_sequence_length(""), 0u);
}

// Fed in blocks of every size, the validator agrees with is_valid_utf8 on
// the whole: sequences cut between blocks are joined, never misjudged.
TEST(Utf8Validator, AgreesWithTheWholeAtEveryBlockSize) {
    const std::string samples[] = {
        "Gr\xc3\xb6\xc3\x9f"
        "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 end",
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80",
        "ok \xe6\x97",  // cut off at the very end
        "a\xe6\x97"
        "b",             // cut off by an ASCII byte
        "\xe0\x80\xaf",  // overlong
        "\xed\xa0\x80",  // a surrogate
        "\xc3",          // a lone lead byte
        "x\xff\xfe",
        "",
    };
    for (const std::string& bytes : samples) {
        const bool whole = text::is_valid_utf8(bytes);
        for (std::size_t block = 1; block <= bytes.size() + 1; ++block) {
            text::Utf8Validator validator;
            for (std::size_t at = 0; at < bytes.size(); at += block) {
                validator.feed(std::string_view(bytes).substr(at, block));
            }
            EXPECT_EQ(validator.finish(), whole) << "block " << block << " of \"" << bytes << '"';
        }
    }
}

// Runs of ASCII are passed over a word at a time: a sequence after a run
// of any length, at any place in a word, is judged as it is alone, and so
// is the ASCII after it.
TEST(Utf8Validity, SequencesAfterAsciiRunsOfEveryLength) {
    const struct {
        const char* bytes;
        bool valid;
    } sequences[] = {
        {"\xc3\xb6", true},      {"\xe6\x97\xa5", true},  {"\xf0\x9f\x98\x80", true},
        {"\xe0\x80\xaf", false}, {"\xed\xa0\x80", false}, {"\xc3", false},
        {"\xff", false},         {"\x80", false},
    };
    for (const auto& sequence : sequences) {
        for (std::size_t run = 0; run <= 19; ++run) {
            for (std::size_t after : {0, 1, 9}) {
                const std::string bytes =
                    std::string(run, 'a') + sequence.bytes + std::string(after, 'z');
                EXPECT_EQ(text::is_valid_utf8(bytes), sequence.valid)
                    << run << " ASCII bytes before \"" << sequence.bytes << "\", " << after
                    << " after";
            }
        }
    }
}

}  // namespace
