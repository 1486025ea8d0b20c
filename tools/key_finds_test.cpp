// What each key finds, held against the oracle: for random files of the
// dangerous bytes (CR, LF, hyphens, 0x1A, NUL, long lines across the piece
// sizes), for every key in them and random beginnings of their lines and of
// their pieces, the analysis answers what lookup_entry answers on the same
// bytes. And a few files whose answers are known by heart.
#include "tools/key_finds.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text/escape.h"
#include "tools/file_model.h"
#include "tools/lookup_oracle.h"

namespace {

using namespace std::string_literals;

// A line of `length` bytes from the dangerous ones, keys and hyphens often.
std::string random_line(std::mt19937& random, std::size_t length) {
    static const std::string bytes[] = {"x",  "K",    "1",   " ",           "-",
                                        "\r", "\x1a", "\0"s, "\xe6\x97\xa5"};
    static const int weights[] = {40, 8, 8, 8, 12, 3, 2, 1, 3};
    std::discrete_distribution<std::size_t> pick(std::begin(weights), std::end(weights));
    std::string line;
    while (line.size() < length) line += bytes[pick(random)];
    line.resize(length);
    return line;
}

// The lengths that matter: short, and around each piece size.
std::size_t random_length(std::mt19937& random) {
    static const std::size_t lengths[] = {0,   1,   2,   3,   9,   10,  15,  16,   40,
                                          214, 215, 216, 217, 218, 219, 220, 431,  432,
                                          433, 434, 436, 437, 654, 655, 656, 1000, 4800};
    return lengths[random() % std::size(lengths)];
}

std::string random_file(std::mt19937& random) {
    std::string file;
    const std::size_t lines = random() % 40;
    for (std::size_t i = 0; i < lines; ++i) {
        switch (random() % 8) {
            case 0: file += "---------"; break;
            case 1: file += "K" + std::to_string(random() % 20) + " title"; break;
            case 2: file += std::string(random() % 12, '-'); break;
            default: file += random_line(random, random_length(random)); break;
        }
        file += random() % 4 == 0 ? "\r\n" : "\n";
    }
    if (random() % 3 == 0 && !file.empty()) file.pop_back();  // a last line without a line end
    if (random() % 8 == 0) file += random_line(random, random_length(random));
    if (random() % 8 == 0) file += '\x1a';
    return file;
}

// The keys to ask for: every entry's, and beginnings of lines and of their
// search pieces, of every length a key can have.
std::vector<std::string> keys_of(const FileModel& model, std::mt19937& random) {
    std::vector<std::string> keys;
    for (const Entry& entry : model.entries())
        if (!entry.key_too_long) keys.emplace_back(entry.key);
    for (int n = 0; n < 30 && model.line_count() > 0; ++n) {
        const int line = 1 + static_cast<int>(random() % static_cast<unsigned>(model.line_count()));
        const std::string_view text = model.text_of(line);
        const std::size_t pieces = text.size() / (SEARCH_READ_LIMIT - 1) + 1;
        const std::size_t from =
            random() % 3 == 0 ? (random() % pieces) * (SEARCH_READ_LIMIT - 1) : 0;
        std::string key(text.substr(std::min(from, text.size()), 1 + random() % MAX_KEY_LENGTH));
        key = key.substr(0, key.find('\0'));
        if (!key.empty()) keys.push_back(key);
    }
    return keys;
}

TEST(KeyFinds, AgreeWithTheLookupOnRandomFiles) {
    std::mt19937 random(20261231);
    const std::size_t blocks[] = {1, 7, 219, TEXT_STREAM_BLOCK_SIZE};
    std::size_t compared = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string file = random_file(random);
        const FileModel model(file);
        KeyFinds keys(model);
        const std::vector<std::string> asked = keys_of(model, random);
        for (const std::string& key : asked) keys.want(key);
        keys.resolve();
        for (const std::string& key : asked) {
            const OracleAnswer oracle =
                lookup_on(file, key, blocks[random() % std::size(blocks)], random() % 300);
            const std::string differs = disagreement(model, keys, key, oracle);
            ASSERT_EQ(differs, "") << "key '" << text::printable_text(key) << "' in \""
                                   << text::printable_text(file) << "\"";
            ++compared;
        }
        // The empty key takes the file's first piece.
        ASSERT_EQ(disagreement(model, keys, "", lookup_on(file, "")), "")
            << text::printable_text(file);
    }
    EXPECT_GT(compared, 4000u);
}

// What the checks read of each entry's lookup, which the model's pass tells
// for most texts, held against what lookup_entry answers for its key and
// what the search and the walk answer: empty when all agree. Counts the
// entries compared into `compared`.
std::string entry_disagreement(const std::string& file, std::size_t& compared) {
    const FileModel model(file);
    const FileLookups lookups(model);
    for (const Entry& entry : model.entries()) {
        if (entry.key_too_long) continue;
        const LookupAnswer by_key = lookups.of(entry).by_key;
        const OracleAnswer oracle = lookup_on(file, entry.key);
        const std::string key(entry.key);
        if (by_key.found != oracle.found) return "found differs for " + key;
        if (!by_key.found) continue;
        if (by_key.text.length != oracle.text.size()) return "length differs for " + key;
        const LookupAnswer searched = lookups.keys.answer(entry.key);
        if (by_key.line != searched.line || by_key.column != searched.column)
            return "where differs for " + key;
        if (!(by_key.text == searched.text)) return "the text's end differs for " + key;
        ++compared;
    }
    return "";
}

TEST(FileLookups, EntriesAnswerWhatTheLookupAnswers) {
    std::mt19937 random(11);
    std::size_t compared = 0;
    for (int round = 0; round < 400; ++round) {
        const std::string file = random_file(random);
        ASSERT_EQ(entry_disagreement(file, compared), "") << text::printable_text(file);
    }
    EXPECT_GT(compared, 1000u);
}

// Body lines of 100 bytes and one shorter, adding `added` bytes to a text.
std::string body_adding(std::size_t added) {
    std::string body;
    for (; added > 101; added -= 101) body += std::string(100, 'b') + "\n";
    return body + std::string(added - 1, 'c') + "\n";
}

// Texts on both sides of what the model's pass tells without a walk.
TEST(FileLookups, TextsAtTheEdgesOfTheirSeparator) {
    const std::size_t limit = TEXT_FILL_LIMIT;
    const std::string entry = "K t\n";  // the search's piece adds 4
    const std::string files[] = {
        entry + body_adding(limit - 4) + "---------\n",        // at the fill limit
        entry + body_adding(limit - 3) + "---------\n",        // one past, the last piece still in
        entry + body_adding(limit - 3 + 101) + "---------\n",  // cut before its last piece
        entry + "b\n" + std::string(216, 'x') + "---------\n---------\n",  // a piece taken as one
        entry + "b\n---------",  // a separator read to the file's end
        entry + "b\n" + std::string(300, 'x') + "\n---------",
        std::string(217, 'K') + "\nb\n---------\n",  // entry lines around one piece
        std::string(218, 'K') + "\nb\n---------\n",
        "K\0t\nb\n---------\n"s,       // a NUL in the entry line
        entry + "b\0b\n---------\n"s,  // and in the body
    };
    for (const std::string& file : files) {
        std::size_t compared = 0;
        EXPECT_EQ(entry_disagreement(file, compared), "") << text::printable_text(file);
    }
}

// Each entry the analysis calls reachable is shown from its own line by the
// key it names; one it calls shown, by its own key.
TEST(FileLookups, ReachingKeysShowTheirEntries) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::string file = random_file(random);
        const FileModel model(file);
        const FileLookups lookups(model);
        for (const Entry& entry : model.entries()) {
            const EntryLookup& lookup = lookups.of(entry);
            if (!lookup.reachable) continue;
            const OracleAnswer oracle = lookup_on(file, lookup.reaching_key);
            ASSERT_TRUE(oracle.found) << text::printable_text(file);
            EXPECT_EQ(oracle.text, model.text_bytes_from(entry.line, 0))
                << text::printable_text(file);
            if (lookup.shown) {
                EXPECT_EQ(lookup.reaching_key, entry.key);
            }
        }
    }
}

struct FindCase {
    const char* name;
    std::string file;
    std::string key;
    int line;  // 0: not found
    std::size_t column;
    TextEnd end;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

const FindCase FIND_CASES[] = {
    {"PrefixOfALaterKey", "123 a\n---------\n12 b\n", "12", 1, 0, TextEnd::SEPARATOR},
    {"SecondPieceOfALongLine", std::string(218, 'x') + "K2 b\n---------\n", "K2", 1, 218,
     TextEnd::SEPARATOR},
    {"ShortLastLineNeverSearched", "A a\n---------\nB b", "B", 0, 0, TextEnd::END_OF_FILE},
    {"FullPieceOfALastLineSearched", "A a\n---------\nB" + std::string(217, 'b'), "B", 3, 0,
     TextEnd::END_OF_FILE},
    {"NulEndsWhatIsCompared", "K\0Z a\n"s, "KZ", 0, 0, TextEnd::END_OF_FILE},
    {"CutAtTheFillLimit", "K\n" + std::string(5000, 'b') + "\n", "K", 1, 0, TextEnd::SIZE_LIMIT},
    {"PieceTakenAsSeparator", "K\n" + std::string(216, 'b') + "---------\n", "K", 1, 0,
     TextEnd::PIECE_SEPARATOR},
};

class KnownFinds : public ::testing::TestWithParam<FindCase> {};

TEST_P(KnownFinds, AsTheLookupSearches) {
    const FindCase& c = GetParam();
    const FileModel model(c.file);
    KeyFinds keys(model);
    keys.want(c.key);
    keys.resolve();
    const LookupAnswer answer = keys.answer(c.key);
    EXPECT_EQ(answer.found, c.line != 0);
    EXPECT_EQ(answer.line, c.line);
    EXPECT_EQ(answer.column, c.column);
    if (answer.found) {
        EXPECT_EQ(answer.text.end, c.end);
    }
    EXPECT_EQ(disagreement(model, keys, c.key, lookup_on(c.file, c.key)), "");
}

INSTANTIATE_TEST_SUITE_P(Files, KnownFinds, ::testing::ValuesIn(FIND_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
