// Searching the text as the reader sees it: a table of texts, encodings,
// patterns and case modes, and where the matches are (byte offsets).
#include "session/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SearchCase {
    const char* name;
    const char* encoding;
    std::string text;
    std::u32string pattern;
    CaseMode mode;
    std::vector<TextMatch> matches;
};

const SearchCase SEARCH_CASES[] = {
    {"ascii", "UTF-8", "a cat, a catalogue", U"cat", CaseMode::SIGNIFICANT, {{2, 5}, {9, 12}}},
    {"overlapping", "UTF-8", "aaa", U"aa", CaseMode::SIGNIFICANT, {{0, 2}, {1, 3}}},
    {"not found", "UTF-8", "Disk not ready", U"paper", CaseMode::SIGNIFICANT, {}},
    {"umlaut and sharp s",
     "UTF-8",
     "Gr\xc3\xb6\xc3\x9f"
     "e und GR\xc3\x96\xc3\x9f"
     "E",
     U"Gr\u00f6\u00dfe",
     CaseMode::SIGNIFICANT,
     {{0, 7}}},
    {"CJK",
     "UTF-8",
     "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
     U"\u672c",
     CaseMode::SIGNIFICANT,
     {{3, 6}}},
    // 表 is 0x95 0x5C: its second byte is no backslash. (The byte 0x5C alone
    // is the yen sign in SHIFT_JIS.)
    {"SHIFT_JIS second byte", "SHIFT_JIS", "\x95\x5c\\", U"\\", CaseMode::SIGNIFICANT, {}},
    {"SHIFT_JIS yen sign", "SHIFT_JIS", "\x95\x5c\\", U"\u00a5", CaseMode::SIGNIFICANT, {{2, 3}}},
    {"SHIFT_JIS character",
     "SHIFT_JIS",
     "a\x95\x5c"
     "b",
     U"\u8868",
     CaseMode::SIGNIFICANT,
     {{1, 3}}},
    {"CP437 decoded",
     "CP437",
     "Gr\x94\xe1"
     "e",
     U"\u00f6\u00df",
     CaseMode::SIGNIFICANT,
     {{2, 4}}},
    // A match never ends inside a cluster: e is not é (e and a combining mark).
    {"base of a combined character", "UTF-8", "e\xcc\x81 e", U"e", CaseMode::SIGNIFICANT, {{4, 5}}},
    {"combined character whole",
     "UTF-8",
     "e\xcc\x81 e",
     U"e\u0301",
     CaseMode::SIGNIFICANT,
     {{0, 3}}},
    {"half a flag",
     "UTF-8",
     "\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa",
     U"\U0001F1E9",
     CaseMode::SIGNIFICANT,
     {}},
    {"a whole flag",
     "UTF-8",
     "x\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa",
     U"\U0001F1E9\U0001F1EA",
     CaseMode::SIGNIFICANT,
     {{1, 9}}},
    {"a bad byte matches nothing",
     "UTF-8",
     "a\xff"
     "b",
     U"\ufffd",
     CaseMode::SIGNIFICANT,
     {}},
    {"tilde, the last printable byte",
     "UTF-8",
     "~/x ~",
     U"~",
     CaseMode::SIGNIFICANT,
     {{0, 1}, {4, 5}}},
    {"case significant", "UTF-8", "Paper paper PAPER", U"paper", CaseMode::SIGNIFICANT, {{6, 11}}},
    {"smart case, lower-case pattern",
     "UTF-8",
     "Paper paper PAPER",
     U"paper",
     CaseMode::SMART,
     {{0, 5}, {6, 11}, {12, 17}}},
    {"smart case, a capital in the pattern",
     "UTF-8",
     "Paper paper PAPER",
     U"Paper",
     CaseMode::SMART,
     {{0, 5}}},
    {"ignored case, a capital in the pattern",
     "UTF-8",
     "Paper paper PAPER",
     U"Paper",
     CaseMode::IGNORED,
     {{0, 5}, {6, 11}, {12, 17}}},
    {"smart case beyond ASCII",
     "UTF-8",
     "GR\xc3\x96\xc3\x9f"
     "E gr\xc3\xb6\xc3\x9f"
     "e",
     U"gr\u00f6\u00dfe",
     CaseMode::SMART,
     {{0, 7}, {8, 15}}},
    {"smart case, a capital beyond ASCII",
     "UTF-8",
     "\xc3\x84rger \xc3\xa4rger",
     U"\u00c4rger",
     CaseMode::SMART,
     {{0, 6}}},
    {"Greek sigma ignored",
     "UTF-8",
     "\xce\xa3\xce\xb1 \xcf\x83\xce\xb1",
     U"\u03c3\u03b1",
     CaseMode::IGNORED,
     {{0, 4}, {5, 9}}},
};

TEST(TextSearch, MatchesWholeCharactersOfTheDecodedText) {
    for (const SearchCase& c : SEARCH_CASES) {
        const TextSearch search(c.text, text::TextCodec::open(c.encoding));
        EXPECT_EQ(search.find_all(c.pattern, search_ignores_case(c.mode, c.pattern)), c.matches)
            << c.name;
    }
}

// Every printable ASCII character can be a pattern, and finds itself.
TEST(TextSearch, EveryPrintableByteFindsItself) {
    std::string all;
    for (char c = 0x20; c <= 0x7E; ++c) all += c;
    const TextSearch search(all, text::TextCodec::open("UTF-8"));
    for (char c = 0x20; c <= 0x7E; ++c) {
        const auto at = static_cast<std::uint32_t>(c - 0x20);
        EXPECT_EQ(search.find_all(std::u32string(1, static_cast<char32_t>(c)), false),
                  (std::vector<TextMatch>{{at, at + 1}}))
            << "byte " << static_cast<int>(c);
    }
}

TEST(TextSearch, NextMatchEitherWay) {
    const std::vector<TextMatch> matches = {{2, 4}, {10, 12}, {20, 22}};
    struct Step {
        std::uint32_t from;
        bool backward;
        int found;
    };
    const Step steps[] = {{0, false, 0},   {2, false, 0}, {3, false, 1},
                          {21, false, -1}, {0, true, -1}, {2, true, -1},
                          {3, true, 0},    {20, true, 1}, {99, true, 2}};
    for (const Step& step : steps)
        EXPECT_EQ(next_match(matches, step.from, step.backward), step.found)
            << step.from << (step.backward ? " backward" : " forward");
    EXPECT_EQ(next_match({}, 0, false), -1);
}

}  // namespace
