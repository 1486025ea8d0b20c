#include "tools/entry_analysis.h"

#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/entry_lookup.h"
#include "text/escape.h"

namespace {

using namespace std::string_literals;

std::string repeated(char byte, std::size_t count) { return std::string(count, byte); }

TEST(EntryAnalysis, EntriesKeysAndTitles) {
    const std::string file =
        "100  Printer out of paper  \n"
        "   Load paper.\n"
        "---------  end of 100\n"
        "\n"
        "   \n"
        "101\tDisk not ready\n"
        "---------\n"
        "---------\n"
        "10\0x rest of the line\n"s
        "---------\n"
        "123456789012345 fifteen\n"
        "---------\n"
        "1234567890123456 sixteen\n";
    const FileAnalysis analysis = analyse_error_file(file);
    ASSERT_EQ(analysis.entries.size(), 5u);

    struct Expected {
        int line;
        std::string key, title;
        int last_line;
        bool too_long;
    };
    const Expected expected[] = {
        {1, "100", "Printer out of paper", 2, false},
        {6, "101", "Disk not ready", 6, false},        // blank lines after a separator are skipped
        {9, "10", "\0x rest of the line"s, 9, false},  // a key ends at a NUL; the title keeps it
        {11, "123456789012345", "fifteen", 11, false},
        {13, "1234567890123456", "sixteen", 13, true},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const EntryInfo& entry = analysis.entries[i];
        EXPECT_EQ(entry.line, expected[i].line);
        EXPECT_EQ(text::printable_text(entry.key()), text::printable_text(expected[i].key));
        EXPECT_EQ(text::printable_text(entry.title()), text::printable_text(expected[i].title));
        EXPECT_EQ(entry.last_line, expected[i].last_line);
        EXPECT_EQ(entry.key_too_long, expected[i].too_long);
    }
    EXPECT_FALSE(analysis.entries[4].lookup_found);  // never asked for
    EXPECT_EQ(analysis.entries[4].found_line, 0);
}

struct FindCase {
    const char* name;
    std::string file;
    std::size_t entry;  // index of the entry asked about
    int found_line;
    std::size_t found_column;
    bool shown;
};

// Names the row in test names and failure messages.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

const FindCase FIND_CASES[] = {
    {"OwnLine", "100 a\n---------\n101 b\n", 1, 3, 0, true},
    {"DuplicateKey", "100 a\n---------\n100 b\n", 1, 1, 0, false},
    {"EarlierKeyBeginsWithIt", "123 a\n---------\n12 b\n", 1, 1, 0, false},
    {"LaterKeyDoesNotShadow", "12 a\n---------\n123 b\n", 1, 3, 0, true},
    {"BodyLineFirst", "100 a\n200 pages\n---------\n200 b\n", 1, 2, 0, false},
    {"PieceOfLongLineFirst", "100 " + repeated('x', 214) + "300 more\n---------\n300 b\n", 1, 1,
     218, false},
    {"PieceOfLongLineNotAtLimit", "100 " + repeated('x', 213) + "300 more\n---------\n300 b\n", 1,
     3, 0, true},
    {"BlankBeforeKeyFindsLater", "100 a\n---------\n 200 b\n200 c\n", 1, 4, 0, false},
    {"BlankBeforeKeyFindsNothing", "100 a\n---------\n 200 b\n", 1, 0, 0, false},
    {"UnendedShortLastLineNotSearched", "100 a\n---------\n200 b", 1, 0, 0, false},
    {"UnendedLongLastLineFoundByFirstPiece", "100 a\n---------\n200 " + repeated('y', 300), 1, 3, 0,
     true},
    {"CaseMatters", "ab a\n---------\nAB b\n", 1, 3, 0, true},
};

class WhatEachKeyFinds : public ::testing::TestWithParam<FindCase> {};

TEST_P(WhatEachKeyFinds, AsTheLookupSearches) {
    const FindCase& c = GetParam();
    SCOPED_TRACE("file \"" + text::printable_text(c.file) + "\"");
    const FileAnalysis analysis = analyse_error_file(c.file);
    ASSERT_GT(analysis.entries.size(), c.entry);
    const EntryInfo& entry = analysis.entries[c.entry];
    EXPECT_EQ(entry.found_line, c.found_line);
    EXPECT_EQ(entry.found_column, c.found_column);
    EXPECT_EQ(entry.shown, c.shown);
    EXPECT_EQ(entry.lookup_found, c.found_line != 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, WhatEachKeyFinds, ::testing::ValuesIn(FIND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReachCase {
    const char* name;
    std::string file;
    std::size_t entry;  // index of the entry asked about
    bool reachable;
    std::string reaching_key;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

// The key that shows an entry its own key does not show: the shortest
// beginning of its entry line whose first matching piece is that line.
const ReachCase REACH_CASES[] = {
    {"OwnKeyShowsIt", "100 a\n---------\n101 b\n", 1, true, "101"},
    {"DuplicateReachedByLongerKey", "100 a\n---------\n100 b\n", 1, true, "100 b"},
    {"SameEntryLineTwice", "100 paper jam tray 1\n---------\n100 paper jam tray 1\n", 1, false, ""},
    {"SameFirstFifteenBytes", "ABCDEFGHIJKLMNO 1\n---------\nABCDEFGHIJKLMNO 2\n", 1, false, ""},
    {"TooLongKeyByItsFifteenBytePrefix", "ABCDEFGHIJKLMN a\n---------\nABCDEFGHIJKLMNOP b\n", 1,
     true, "ABCDEFGHIJKLMNO"},
    {"TooLongKeyOnTheFirstLine", "ABCDEFGHIJKLMNOP b\n", 0, true, "A"},
    {"IndentedEntryLine", "100 a\n   body\n---------\n 200 b\n", 1, true, " 2"},
    {"BodyLineFirst", "100 a\n200 pages\n---------\n200 b\n", 1, true, "200 b"},
    {"KeyNeverIncludesTheLineEnd", "100\n---------\n100\n", 1, false, ""},
    {"NulCutsTheLinesKeys", "100 ab\n---------\n100 a\0b\n"s, 1, false, ""},
    {"ShortUnendedLastLineNeverSearched", "100 a\n---------\n 200 b", 1, false, ""},
};

class WhichKeyReachesAnEntry : public ::testing::TestWithParam<ReachCase> {};

TEST_P(WhichKeyReachesAnEntry, ShortestBeginningOfItsLine) {
    const ReachCase& c = GetParam();
    SCOPED_TRACE("file \"" + text::printable_text(c.file) + "\"");
    const FileAnalysis analysis = analyse_error_file(c.file);
    ASSERT_GT(analysis.entries.size(), c.entry);
    const EntryInfo& entry = analysis.entries[c.entry];
    EXPECT_EQ(entry.reachable, c.reachable);
    EXPECT_EQ(text::printable_text(entry.reaching_key()), text::printable_text(c.reaching_key));
}

INSTANTIATE_TEST_SUITE_P(Entries, WhichKeyReachesAnEntry, ::testing::ValuesIn(REACH_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EntryAnalysis, KeyAnAuthorSeesBehindAByteOrderMark) {
    struct Row {
        std::string file;
        std::string visible_key;
        int line;
    };
    const Row rows[] = {
        {"\xEF\xBB\xBF"
         "100 a\n---------\n101 b\n",
         "100", 0},
        {"\xEF\xBB\xBF"
         "100 a\n---------\n100 b\n",
         "100", 3},
        {"\xEF\xBB\xBF"
         "100 a\n",
         "100", 0},
        {"100 a\n", "", 0},               // no mark
        {"\xEF\xBB\xBF 100 a\n", "", 0},  // the key is the mark alone
        {"\xEF\xBB\xBF"
         "ABCDEFGHIJKLMNOP a\n",
         "ABCDEFGHIJKLMNOP", 0},  // too long to ask for
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("file \"" + text::printable_text(row.file) + "\"");
        const FileAnalysis analysis = analyse_error_file(row.file);
        EXPECT_EQ(analysis.raw.byte_order_mark, row.file.starts_with("\xEF\xBB\xBF"));
        EXPECT_EQ(analysis.visible_first_key, row.visible_key);
        EXPECT_EQ(analysis.visible_first_key_line, row.line);
    }
}

// An entry whose text has grown to `before` bytes when the piece "last
// line\n" is read: entry line "K\n", body lines of 100 bytes and a filler.
std::string entry_reaching(std::size_t before) {
    std::string file = "K\n";
    while (before - file.size() > 150) file += repeated('b', 100) + "\n";
    file += repeated('f', before - file.size() - 1) + "\n";
    return file + "last line\n---------\n";
}

TEST(EntryAnalysis, PieceAppendedAtTheFillLimit) {
    const std::string file = entry_reaching(TEXT_FILL_LIMIT);
    const FileAnalysis analysis = analyse_error_file(file);
    const EntryInfo& entry = analysis.entries.at(0);
    EXPECT_EQ(entry.text_end, TextEnd::SEPARATOR);
    EXPECT_EQ(analysis.shown_text_of(entry).size(), static_cast<std::size_t>(TEXT_FILL_LIMIT) + 10);
    EXPECT_EQ(entry.stop, EntryInfo::NO_STOP);  // nothing lost
    EXPECT_EQ(analysis.walked_text_of(entry), analysis.shown_text_of(entry));
}

TEST(EntryAnalysis, PieceDroppedBeyondTheFillLimit) {
    const std::string file = entry_reaching(TEXT_FILL_LIMIT + 1);
    const FileAnalysis analysis = analyse_error_file(file);
    const EntryInfo& entry = analysis.entries.at(0);
    EXPECT_EQ(entry.text_end, TextEnd::SIZE_LIMIT);
    EXPECT_EQ(analysis.shown_text_of(entry).size(), static_cast<std::size_t>(TEXT_FILL_LIMIT) + 1);
    EXPECT_EQ(analysis.stop_of(entry).lost_bytes, 10u);  // "last line\n"
    EXPECT_EQ(analysis.stop_of(entry).last_shown_line, static_cast<int>(analysis.lines.size()) - 2);
    EXPECT_FALSE(analysis.stop_of(entry).last_shown_in_part);
    EXPECT_EQ(analysis.stop_of(entry).end_line, static_cast<int>(analysis.lines.size()) - 1);
}

TEST(EntryAnalysis, LongestTextAndTheLineEndLostBehindIt) {
    // A 216-byte piece appended at 4781 gives the longest text, 4997 bytes;
    // the line's end, a piece of its own, comes after the limit and is lost.
    std::string file = entry_reaching(TEXT_FILL_LIMIT);
    file.resize(file.size() - std::string("last line\n---------\n").size());
    file += repeated('z', 216) + "\nmore\n---------\n";
    const FileAnalysis analysis = analyse_error_file(file);
    const EntryInfo& entry = analysis.entries.at(0);
    EXPECT_EQ(analysis.shown_text_of(entry).size(), static_cast<std::size_t>(MAX_TEXT_LENGTH));
    EXPECT_EQ(entry.text_end, TextEnd::SIZE_LIMIT);
    EXPECT_EQ(analysis.stop_of(entry).lost_bytes, 2u + 5u);  // the line end as CR LF, then "more\n"
    EXPECT_TRUE(analysis.stop_of(entry).last_shown_in_part);
}

TEST(EntryAnalysis, PieceOfLongLineTakenAsSeparator) {
    const std::string file =
        "K title\n" + repeated('x', 216) + "---------tail\nnext\n---------\nL\n";
    const FileAnalysis analysis = analyse_error_file(file);
    const EntryInfo& entry = analysis.entries.at(0);
    EXPECT_EQ(entry.text_end, TextEnd::PIECE_SEPARATOR);
    EXPECT_EQ(analysis.stop_of(entry).end_line, 2);
    EXPECT_EQ(analysis.stop_of(entry).end_column, 216u);
    EXPECT_EQ(analysis.stop_of(entry).lost_bytes, 14u + 5u);  // "---------tail\n", "next\n"
    EXPECT_EQ(analysis.shown_text_of(entry), "K title\n" + repeated('x', 216));
    EXPECT_EQ(analysis.entries.size(), 2u);  // to the author the entry runs to line 4
}

TEST(EntryAnalysis, TextLinesReadAsTheBodyReadsThem) {
    // An entry line of exactly 218 bytes: its line end is a body piece of
    // its own. The lines of the text carry the pieces of the text's walk.
    const std::string entry_line = "E " + repeated('e', 216);
    const std::string file = entry_line + "\nbody\n---------\nafter\n";
    const FileAnalysis analysis = analyse_error_file(file);
    ASSERT_EQ(analysis.text_owner.size(), 4u);
    EXPECT_EQ(analysis.text_owner[0], 0);
    EXPECT_EQ(analysis.text_owner[1], 0);
    EXPECT_EQ(analysis.text_owner[2], -1);  // the separator is not text
    EXPECT_EQ(analysis.text_owner[3], 1);
    const std::span<const Piece> pieces = analysis.text_pieces_of(1);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].limit, SEARCH_READ_LIMIT);
    EXPECT_EQ(pieces[1].limit, BODY_READ_LIMIT);
    EXPECT_EQ(pieces[1].bytes(), "\n");
    EXPECT_EQ(analysis.shown_text_of(analysis.entries.at(0)), entry_line + "\r\nbody\n");
}

// Files made of the parts authors trip over, at random.
std::string random_error_file(std::mt19937& rng) {
    const auto pick = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    static const char* const KEYS[] = {"1", "12",   "123",   "A7",  "a7",
                                       "B", "E100", "E1000", "X-1", "1234567890123456"};
    static const std::size_t LENGTHS[] = {0,   1,   2,   8,   9,   100, 215, 216,
                                          217, 218, 219, 300, 432, 433, 650};
    static const char TEXT_BYTES[] = "abc 12-\t\r\x1a\0\0";
    const std::string line_end = pick(2) == 0 ? "\n" : "\r\n";

    std::string file;
    const std::size_t entries = 1 + pick(6);
    for (std::size_t e = 0; e < entries; ++e) {
        if (pick(6) == 0) file += line_end;  // a blank line between entries
        file += (pick(8) == 0 ? " " : "") + std::string(KEYS[pick(std::size(KEYS))]) + " title" +
                line_end;
        const std::size_t body_lines = pick(5) == 0 ? 40 + pick(40) : pick(5);
        for (std::size_t b = 0; b < body_lines; ++b) {
            std::size_t length = LENGTHS[pick(std::size(LENGTHS))];
            if (body_lines > 20) length = 100 + pick(60);
            std::string text;
            for (std::size_t i = 0; i < length; ++i)
                text += TEXT_BYTES[pick(sizeof TEXT_BYTES - 1)];
            if (pick(10) == 0 && length > 9) text.replace(text.size() - 9, 9, "---------");
            if (pick(12) == 0) text = KEYS[pick(std::size(KEYS))];
            // A key from byte 219 on, where the search reads a piece of its own.
            if (pick(16) == 0) text = repeated('w', 218) + KEYS[pick(std::size(KEYS))] + " more";
            file += text + line_end;
        }
        if (e + 1 < entries || pick(2) == 0)
            file += (pick(4) == 0 ? "--------" : "---------") + line_end;
    }
    if (pick(4) == 0) file.resize(file.size() - line_end.size());
    if (pick(6) == 0) file += "\x1a";
    return file;
}

TEST(EntryAnalysis, WalkAgreesWithLookupOnGeneratedFiles) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 800; ++round) {
        const std::string file = random_error_file(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ", file \"" + text::printable_text(file) +
                     "\"");
        const FileAnalysis analysis = analyse_error_file(file);

        ASSERT_EQ(static_cast<int>(analysis.lines.size()), analysis.raw.line_count);
        if (!analysis.lines.empty()) {
            ASSERT_EQ(analysis.line_has_end(static_cast<int>(analysis.lines.size())),
                      !analysis.raw.last_line_unended);
        }

        for (const EntryInfo& entry : analysis.entries) {
            SCOPED_TRACE("entry at line " + std::to_string(entry.line));
            if (entry.key_too_long) continue;
            ASSERT_EQ(entry.lookup_found, entry.found_line != 0);
            // The text a viewport shows begins with the piece the search found.
            for (const Piece& piece : analysis.search_pieces) {
                if (piece.line == entry.found_line && piece.column == entry.found_column) {
                    ASSERT_EQ(
                        text::printable_text(analysis.shown_text_of(entry).substr(0, piece.length)),
                        text::printable_text(piece.bytes().substr(0, piece.length)));
                }
            }
            if (entry.shown) {
                ASSERT_EQ(text::printable_text(analysis.walked_text_of(entry)),
                          text::printable_text(analysis.shown_text_of(entry)));
                const bool stopped_early = entry.text_end == TextEnd::SIZE_LIMIT ||
                                           entry.text_end == TextEnd::PIECE_SEPARATOR;
                ASSERT_EQ(stopped_early, entry.stop != EntryInfo::NO_STOP &&
                                             analysis.stop_of(entry).lost_bytes > 0);
                if (entry.text_end == TextEnd::SIZE_LIMIT) {
                    ASSERT_GT(analysis.shown_text_of(entry).size(),
                              static_cast<std::size_t>(TEXT_FILL_LIMIT));
                }
            }
            ASSERT_LE(analysis.shown_text_of(entry).size(),
                      static_cast<std::size_t>(MAX_TEXT_LENGTH));
        }
    }
}

// lookup_entry as a viewport runs it: on a stream of the whole file from
// its start.
std::pair<bool, std::string> plain_lookup(const std::string& file, std::string_view key) {
    char entryKey[ENTRY_KEY_SIZE] = {};
    std::memcpy(entryKey, key.data(), key.size());
    MemorySource source(file);
    auto stream = std::make_unique<TextStream>();
    stream->open_source(source);
    static LineBuffer lineBuffer;
    static TextBuffer textBuffer;
    std::int32_t textLength = 0;
    const bool found = lookup_entry(entryKey, *stream, lineBuffer, textBuffer, textLength);
    return {found, std::string(textBuffer, static_cast<std::size_t>(textLength))};
}

// The search's test, piece after piece from the file's start.
const Piece* first_piece_with(const FileAnalysis& analysis, std::string_view key) {
    for (const Piece& piece : analysis.search_pieces) {
        if (piece.at_end) return nullptr;
        if (piece.length >= key.size() &&
            std::string_view(piece.bytes()).substr(0, key.size()) == key)
            return &piece;
    }
    return nullptr;
}

TEST(EntryAnalysis, LookupsAgreeWithPlainLookupFromTheStart) {
    // The analysis runs each key's lookup from the piece the key finds
    // first, located through an index; a viewport runs it from the file's
    // start and compares piece after piece. Both must give the same.
    std::mt19937 rng(20250107);
    for (int round = 0; round < 800; ++round) {
        const std::string file = random_error_file(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ", file \"" + text::printable_text(file) +
                     "\"");
        const FileAnalysis analysis = analyse_error_file(file);
        for (const EntryInfo& entry : analysis.entries) {
            SCOPED_TRACE("entry at line " + std::to_string(entry.line));
            if (!entry.key_too_long) {
                const auto [found, text] = plain_lookup(file, entry.key());
                ASSERT_EQ(entry.lookup_found, found);
                ASSERT_EQ(text::printable_text(analysis.shown_text_of(entry)),
                          text::printable_text(text));
                const Piece* first = first_piece_with(analysis, entry.key());
                ASSERT_EQ(entry.found_line, first ? first->line : 0);
                ASSERT_EQ(entry.found_column, first ? first->column : 0);
            }

            // The key named as reaching the entry finds its line first, and
            // no shorter one does; when none is named, even the longest
            // beginning of the line finds an earlier piece.
            const Piece* own = nullptr;
            for (const Piece& piece : analysis.search_pieces)
                if (piece.line == entry.line && piece.column == 0) own = &piece;
            ASSERT_NE(own, nullptr);
            std::string line = own->bytes().substr(0, own->length);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (entry.reachable) {
                ASSERT_LE(entry.reaching_key().size(), MAX_KEY_LENGTH);
                ASSERT_TRUE(line.starts_with(entry.reaching_key()))
                    << text::printable_text(entry.reaching_key());
                ASSERT_EQ(first_piece_with(analysis, entry.reaching_key()), own);
                const std::string_view key = entry.reaching_key();
                if (key.size() > 1 && !entry.shown) {
                    ASSERT_NE(first_piece_with(analysis, key.substr(0, key.size() - 1)), own);
                }
                const auto [found, text] = plain_lookup(file, key);
                ASSERT_TRUE(found);
                ASSERT_EQ(text::printable_text(text.substr(0, own->length)),
                          text::printable_text(own->bytes().substr(0, own->length)));
            } else if (!own->at_end) {
                ASSERT_NE(first_piece_with(analysis, line.substr(0, MAX_KEY_LENGTH)), own);
            }
        }
    }
}

}  // namespace

namespace {

// Files of entries with indented bodies whose separators are often left
// out, so that runs of entries are swallowed: long and empty body lines,
// pieces that begin with hyphens, texts beyond the size limit.
std::string swallowing_file(std::mt19937& rng) {
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::string file;
    const int entries = 2 + pick(12);
    for (int e = 0; e < entries; ++e) {
        file += "K" + std::to_string(10 + e) + " title\n";
        const int body = pick(6);
        for (int b = 0; b < body; ++b) {
            switch (pick(6)) {
                case 0: file += "\n"; break;
                case 1:
                    file += "   " + std::string(static_cast<std::size_t>(pick(700)), 'w') + "\n";
                    break;
                case 2: file += "   " + std::string(213, 'h') + "---------x\n"; break;
                case 3:
                    file += "   " + std::string(static_cast<std::size_t>(1000 + pick(3000)), 'l') +
                            "\n";
                    break;
                default: file += "   body line\n"; break;
            }
        }
        if (pick(3) == 0) file += "---------\n";
    }
    if (pick(3) == 0) file += "   last line without its end";
    return file;
}

TEST(EntryAnalysis, SwallowedEntriesMeasuredAsTheLookupShowsThem) {
    std::mt19937 rng(20261231);
    int swallowed = 0;
    for (int round = 0; round < 300; ++round) {
        const std::string file = swallowing_file(rng);
        SCOPED_TRACE("round " + std::to_string(round));
        // Without texts, the swallowed entries are measured alone; with
        // them, the analysis runs the lookup too and throws on a difference.
        const FileAnalysis measured =
            analyse_error_file(file, {.keep_texts = false, .done_before = {}});
        const FileAnalysis looked_up = analyse_error_file(file);
        ASSERT_EQ(measured.entries.size(), looked_up.entries.size());
        for (std::size_t i = 0; i < measured.entries.size(); ++i) {
            const EntryInfo& entry = measured.entries[i];
            SCOPED_TRACE("entry at line " + std::to_string(entry.line));
            if (entry.swallowed_by != 0) ++swallowed;
            const auto [found, text] = plain_lookup(file, entry.key());
            EXPECT_EQ(entry.lookup_found, found);
            EXPECT_EQ(entry.shown_length, text.size());
            EXPECT_EQ(entry.text_end, looked_up.entries[i].text_end);
        }
    }
    EXPECT_GT(swallowed, 300) << "the files must swallow entries";
}

}  // namespace
