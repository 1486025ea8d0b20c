// The stream and the lookup against a plain model of both, written straight
// from the rules a byte at a time, over generated files.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/entry_lookup.h"
#include "lookup/line_scan.h"
#include "lookup/lookup_model.h"
#include "lookup/string_source.h"
#include "lookup/text_stream.h"

// Test names and failure messages name the scan path, not its bytes.
void PrintTo(LineScanPath path, std::ostream* out) { *out << line_scan_path_name(path); }

namespace {

struct GeneratedFile {
    std::string contents;
    std::optional<std::size_t> fail_at;
    const char* key;
};

// Files rich in what matters: line ends of every kind, CR, 0x1A, NUL,
// hyphens, key bytes, and lines long enough to come in several pieces.
// With `may_be_long`, one file in six is long enough to reach the fill limit.
GeneratedFile generate(std::mt19937& random, bool may_be_long) {
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    static const char ALPHABET[] = {'\n', '\n', '\n', '\r', '\r', '\x1a', '\0',
                                    '-',  '-',  '1',  '2',  'a',  ' '};
    static const char* const KEYS[] = {"", "1", "12", "2", "-", "a1", "121", "123456789012345"};

    GeneratedFile file;
    file.key = KEYS[below(sizeof KEYS / sizeof KEYS[0])];
    const bool long_file = may_be_long && below(6) == 0;
    if (long_file) {
        // Mostly plain lines and few separators, so that many entries grow
        // to the fill limit.
        if (below(2) == 0) file.contents = std::string(file.key) + " entry\n";
        const std::size_t target = 4500 + below(4500);
        while (file.contents.size() < target) {
            std::size_t pick = below(100);
            if (pick == 0)
                file.contents += "\n---------\n";
            else if (pick == 1)
                file.contents += std::string(7 + below(4), '-');
            else if (pick < 6)
                file.contents += std::string(200 + below(250), 'x');
            else if (pick < 10)
                file.contents += "\r\n";
            else if (pick < 20)
                file.contents += ALPHABET[below(sizeof ALPHABET)];
            else
                file.contents += std::string(below(120), 'y') + "\n";
        }
    } else {
        const std::size_t target = below(600);
        while (file.contents.size() < target) {
            switch (below(10)) {
                case 0: file.contents += "\r\n"; break;
                case 1: file.contents += std::string(7 + below(4), '-'); break;
                case 2: file.contents += std::string(200 + below(250), 'x'); break;
                case 3: file.contents += file.key; break;
                case 4: file.contents += "\n---------\n"; break;
                default: file.contents += ALPHABET[below(sizeof ALPHABET)]; break;
            }
        }
    }
    if (below(4) == 0) file.contents += '\x1a';
    if (below(10) == 0) file.fail_at = below(file.contents.size() + 1);
    return file;
}

// Blocks too small for the scan's stretches, blocks that hold a few, and the
// full block.
const std::size_t BLOCK_SIZES[] = {1, 2, 3, 7, 64, 211, 4096, TEXT_STREAM_BLOCK_SIZE};

// Files for the block-wide scan: lines whose lengths sit around its
// stretch, twice its stretch and the piece capacities, line starts with the
// key or most of it, CR LF, CR CR LF, and CR or 0x1A where blocks end.
GeneratedFile generate_for_scan(std::mt19937& random) {
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    static const char* const KEYS[] = {"E",  "E12",  "E1234567", "ab", "1", "x", "123456789012345",
                                       "\r", "x\x1a"};
    static const std::size_t LENGTHS[][2] = {{0, 6},     {60, 70},   {90, 100}, {185, 196},
                                             {212, 222}, {430, 440}, {650, 660}};
    static const char* const ENDS[] = {"\n", "\r\n", "\r\n", "\r\r\n", ""};
    GeneratedFile file;
    file.key = KEYS[below(sizeof KEYS / sizeof KEYS[0])];
    const std::string key = file.key;
    const std::size_t target = 2000 + below(20000);
    const std::size_t long_share = 1 + below(6);  // in six lines, how many may be long
    while (file.contents.size() < target) {
        const auto& range = LENGTHS[below(6) < long_share ? 1 + below(6) : below(2)];
        const std::size_t length = range[0] + below(range[1] - range[0] + 1);
        std::string line;
        switch (below(6)) {
            case 0: line = key; break;
            case 1: line = key.substr(0, key.size() - 1) + "#"; break;
            case 2: line = key.substr(0, 1); break;
            default: break;
        }
        while (line.size() < length) {
            const std::size_t pick = below(40);
            line += pick == 0 ? '\r' : pick == 1 ? '\x1a' : pick < 4 ? key[below(key.size())] : 'y';
        }
        line.resize(length);
        // Now and then a long line carries the key at a piece start.
        if (length > 230 && below(3) == 0) line.replace(218, key.size(), key);
        file.contents += line + ENDS[below(sizeof ENDS / sizeof ENDS[0])];
    }
    if (below(4) == 0) file.contents += '\x1a';
    if (below(12) == 0) file.fail_at = below(file.contents.size() + 1);
    return file;
}

// Runs a test once for every scan path this processor has.
class ScanPathTest : public testing::TestWithParam<LineScanPath> {
protected:
    void SetUp() override {
        before_ = line_scan_path();
        if (!use_line_scan_path(GetParam()))
            GTEST_SKIP() << "no " << line_scan_path_name(GetParam()) << " here";
    }
    void TearDown() override { use_line_scan_path(before_); }

private:
    LineScanPath before_ = LineScanPath::PORTABLE;
};

std::string path_name(const testing::TestParamInfo<LineScanPath>& info) {
    return line_scan_path_name(info.param);
}
constexpr int FILE_COUNT = 3000;

TEST(LookupPropertyTest, StreamMatchesModel) {
    std::mt19937 random(20240601);
    auto stream = std::make_unique<TextStream>();
    static const std::size_t LIMITS[] = {2, 3, 4, 5, 9, 217, 219};
    for (int round = 0; round < FILE_COUNT; ++round) {
        // The stream's rules show in short files already; long lines come
        // from the generator's runs of 200 to 450 bytes.
        GeneratedFile file = generate(random, false);
        std::vector<std::size_t> limits;
        for (int i = 0; i < 64; ++i) {
            std::size_t pick = std::uniform_int_distribution<std::size_t>(0, 8)(random);
            limits.push_back(pick < 7 ? LIMITS[pick]
                                      : std::uniform_int_distribution<std::size_t>(2, 300)(random));
        }
        for (std::size_t block_size : BLOCK_SIZES) {
            StringSource source(file.contents, file.fail_at);
            stream->open_source(source, block_size);
            ModelStream model(file.contents, file.fail_at);
            bool real_overrun = false, model_overrun = false;
            std::size_t reads = 0;
            int reads_after_end = 0;
            while (reads_after_end < 2) {
                std::size_t limit = limits[reads % limits.size()];
                PieceRecord expected = read_recorded(model, limit, model_overrun);
                PieceRecord actual = read_recorded(*stream, limit, real_overrun);
                ASSERT_EQ(actual, expected)
                    << "file " << round << " " << quoted_bytes(file.contents) << " fail at "
                    << (file.fail_at ? std::to_string(*file.fail_at) : "never") << " block size "
                    << block_size << " read " << reads << " limit " << limit;
                ASSERT_FALSE(real_overrun) << "file " << round << " read " << reads;
                ++reads;
                if (expected.at_end || expected.failed) ++reads_after_end;
            }
            stream->close();
        }
    }
}

// Passing over a piece must leave the stream where reading it would have, and
// may pass over only pieces that do not begin with the prefix (compared as
// delivered: the prefix may hold an LF, and a piece can be shorter than it).
TEST(LookupPropertyTest, SkippedPiecesAreReadPiecesWithoutThePrefix) {
    std::mt19937 random(20261231);
    auto stream = std::make_unique<TextStream>();
    static const std::size_t LIMITS[] = {2, 3, 4, 5, 9, 219};
    static const char PREFIX_BYTES[] = {'1', '2', 'x', '-', '\n', '\r', '\x1a', 'a'};
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    for (int round = 0; round < FILE_COUNT; ++round) {
        GeneratedFile file = generate(random, false);
        for (std::size_t block_size : BLOCK_SIZES) {
            StringSource source(file.contents, file.fail_at);
            stream->open_source(source, block_size);
            ModelStream model(file.contents, file.fail_at);
            bool real_overrun = false, model_overrun = false;
            for (int step = 0; step < 400 && !model.at_end() && !model.failed(); ++step) {
                const std::size_t limit = LIMITS[below(sizeof LIMITS / sizeof LIMITS[0])];
                std::string prefix;
                for (std::size_t i = 0, n = 1 + below(3); i < n; ++i)
                    prefix += PREFIX_BYTES[below(sizeof PREFIX_BYTES)];
                const std::string where =
                    "file " + std::to_string(round) + " " + quoted_bytes(file.contents) +
                    " block size " + std::to_string(block_size) + " step " + std::to_string(step) +
                    " limit " + std::to_string(limit) + " prefix " + quoted_bytes(prefix);
                PieceRecord expected = read_recorded(model, limit, model_overrun);
                if (stream->skip_piece_without_prefix(prefix.data(), prefix.size(), limit)) {
                    ASSERT_TRUE(expected.stored && !expected.at_end && !expected.failed)
                        << where << ": passed over " << expected;
                    ASSERT_NE(expected.bytes.compare(0, prefix.size(), prefix), 0)
                        << where << ": passed over a piece that begins with the prefix";
                    ASSERT_GE(expected.bytes.size(), 1u) << where;
                } else {
                    PieceRecord actual = read_recorded(*stream, limit, real_overrun);
                    ASSERT_EQ(actual, expected) << where;
                }
                ASSERT_EQ(stream->at_end(), model.at_end()) << where;
                ASSERT_EQ(stream->failed(), model.failed()) << where;
            }
            stream->close();
        }
    }
}

TEST_P(ScanPathTest, LookupMatchesModel) {
    std::mt19937 random(19870315);
    auto stream = std::make_unique<TextStream>();
    static LineBuffer lineBuffer, modelLine;
    static TextBuffer textBuffer, modelText;
    int found_count = 0, at_limit_count = 0;
    for (int round = 0; round < FILE_COUNT; ++round) {
        // Odd rounds: files shaped for the block-wide scan.
        GeneratedFile file = round % 2 == 0 ? generate(random, true) : generate_for_scan(random);
        ModelStream model(file.contents, file.fail_at);
        std::int32_t modelLength = 0;
        bool expected = model_lookup(file.key, model, modelLine, modelText, modelLength);
        found_count += expected;
        at_limit_count += modelLength > TEXT_FILL_LIMIT;
        for (std::size_t block_size : BLOCK_SIZES) {
            std::memset(lineBuffer, 'G', sizeof lineBuffer);
            std::memset(textBuffer, 'G', sizeof textBuffer);
            std::int32_t textLength = -7;
            StringSource source(file.contents, file.fail_at);
            stream->open_source(source, block_size);
            bool found = lookup_entry(file.key, *stream, lineBuffer, textBuffer, textLength);
            auto where = [&] {
                return testing::Message()
                       << "file " << round << " key \"" << file.key << "\" fail at "
                       << (file.fail_at ? std::to_string(*file.fail_at) : "never") << " block size "
                       << block_size << " contents " << quoted_bytes(file.contents);
            };
            ASSERT_EQ(found, expected) << where();
            ASSERT_EQ(textLength, modelLength) << where();
            ASSERT_EQ(std::memcmp(textBuffer, modelText, TEXT_BUFFER_SIZE), 0)
                << where() << "\nexpected "
                << quoted_bytes(std::string(modelText, static_cast<std::size_t>(modelLength)))
                << "\nactual   "
                << quoted_bytes(std::string(textBuffer, static_cast<std::size_t>(textLength)));
            ASSERT_EQ(std::memcmp(lineBuffer, modelLine, LINE_BUFFER_SIZE), 0) << where();
            ASSERT_EQ(stream->at_end(), model.at_end()) << where();
            ASSERT_EQ(stream->failed(), model.failed()) << where();
            stream->close();
        }
    }
    // The generator must reach the interesting places, or the comparison
    // proves little.
    EXPECT_GT(found_count, FILE_COUNT / 4);
    EXPECT_LT(found_count, FILE_COUNT);
    EXPECT_GT(at_limit_count, 20);
}

// Passing over pieces a block at a time leaves the stream where reading
// them would have, at the start of a piece; every piece passed over lacks
// the prefix; and the next read gives the model's next piece.
TEST_P(ScanPathTest, PiecesPassedOverInBulkAreReadPiecesWithoutThePrefix) {
    std::mt19937 random(20261230);
    auto stream = std::make_unique<TextStream>();
    static const std::size_t LIMITS[] = {219, 217, 219, 217, 9};
    int passed_over = 0;
    for (int round = 0; round < FILE_COUNT / 3; ++round) {
        GeneratedFile file = round % 4 == 0 ? generate(random, true) : generate_for_scan(random);
        const std::string prefix = file.key;
        for (std::size_t block_size : BLOCK_SIZES) {
            StringSource source(file.contents, file.fail_at);
            stream->open_source(source, block_size);
            ModelStream model(file.contents, file.fail_at);
            bool real_overrun = false, model_overrun = false;
            for (int step = 0; !model.at_end() && !model.failed(); ++step) {
                const std::size_t limit =
                    LIMITS[static_cast<std::size_t>(step) % (sizeof LIMITS / sizeof LIMITS[0])];
                auto where = [&] {
                    return testing::Message()
                           << "file " << round << " key " << quoted_bytes(prefix) << " fail at "
                           << (file.fail_at ? std::to_string(*file.fail_at) : "never")
                           << " block size " << block_size << " step " << step << " limit " << limit
                           << " position " << stream->position() << " contents "
                           << quoted_bytes(file.contents);
                };
                stream->skip_pieces_without_prefix(prefix.data(), prefix.size(), limit);
                while (model.position() < stream->position()) {
                    PieceRecord skipped = read_recorded(model, limit, model_overrun);
                    ASSERT_TRUE(skipped.stored && !skipped.at_end && !skipped.failed)
                        << where() << ": passed over " << skipped;
                    ASSERT_NE(skipped.bytes.compare(0, prefix.size(), prefix), 0)
                        << where() << ": passed over " << quoted_bytes(skipped.bytes);
                    ++passed_over;
                }
                ASSERT_EQ(model.position(), stream->position())
                    << where() << ": stopped inside a piece";
                PieceRecord expected = read_recorded(model, limit, model_overrun);
                PieceRecord actual = read_recorded(*stream, limit, real_overrun);
                ASSERT_EQ(actual, expected) << where();
                ASSERT_FALSE(real_overrun) << where();
            }
            stream->close();
        }
    }
    EXPECT_GT(passed_over, 100000);
}

// Error text files in the shapes the benchmarks measure: short lines with
// CR LF or LF ends, long lines (up to 100,000 bytes), lines of 20 to 200
// bytes with UTF-8 words, dense entries, body lines that all begin with
// "   d". Keys numbered in order, a few hundred KiB, so that the scan
// chooses its compared byte more than once.
std::string shaped_file(const std::string& shape, std::mt19937& random) {
    auto between = [&random](std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random);
    };
    static const char* const WORDS[] = {"device", "not", "ready", "Gerät", "ファイル", "data"};
    const std::string end = shape == "lf" ? "\n" : "\r\n";
    std::size_t shortest = 45, longest = 105, lines_low = 4, lines_high = 16;
    if (shape == "long") shortest = 150, longest = 2000;
    if (shape == "mixed") shortest = 20, longest = 200;
    if (shape == "dense") shortest = 20, longest = 40, lines_low = lines_high = 1;
    std::string file;
    for (int entry = 1; file.size() < 400 * 1024; ++entry) {
        char key[16];
        std::snprintf(key, sizeof key, "E%07d", entry);
        file += std::string(key) + " Title" + end;
        for (std::size_t line = between(lines_low, lines_high); line > 0; --line) {
            std::size_t width = between(shortest, longest);
            if (shape == "long" && between(0, 99) == 0) width = 100000;
            std::string text =
                shape == "alike" ? (between(0, 1) == 0 ? "   device " : "   data ") : "   ";
            while (text.size() < width) {
                text += shape == "mixed" || between(0, 2) > 0 ? WORDS[between(0, 5)] : "y";
                text += ' ';
            }
            // Past the middle, a long line carries a key at its third
            // piece start (a piece holds 218 bytes).
            if (shape == "long" && file.size() > 200 * 1024 && text.size() > 700 &&
                file.find("E7777777") == std::string::npos)
                text.replace(3 * 218, 8, "E7777777");
            file += text + end;
        }
        file += "---------" + end;
    }
    return file;
}

TEST_P(ScanPathTest, ShapedFilesMatchTheModel) {
    std::mt19937 random(20261231);
    auto stream = std::make_unique<TextStream>();
    static LineBuffer lineBuffer, modelLine;
    static TextBuffer textBuffer, modelText;
    for (const std::string shape : {"short", "lf", "long", "mixed", "dense", "alike"}) {
        const std::string file = shaped_file(shape, random);
        // The last entry's key, one in the middle, one in no entry shaped
        // like every key, one whose third byte (a blank) stands behind every
        // body line's indent, the one inside a long line, one whose first
        // four bytes begin many body lines and one that begins some.
        const std::size_t last = file.rfind("\nE");
        const std::string keys[] = {
            file.substr(last + 1, 8), "E0000400", "E9999999", "E9 ", "E7777777", "   dx", "   dat"};
        for (const std::string& key : keys) {
            ModelStream model(file, std::nullopt);
            std::int32_t modelLength = 0;
            const bool expected =
                model_lookup(key.c_str(), model, modelLine, modelText, modelLength);
            for (std::size_t block_size :
                 {std::size_t{4096}, std::size_t{65536}, TEXT_STREAM_BLOCK_SIZE}) {
                StringSource source(file, std::nullopt);
                stream->open_source(source, block_size);
                std::int32_t textLength = -7;
                const bool found =
                    lookup_entry(key.c_str(), *stream, lineBuffer, textBuffer, textLength);
                ASSERT_EQ(found, expected) << shape << " key \"" << key << "\" " << block_size;
                ASSERT_EQ(textLength, modelLength) << shape << " key \"" << key << "\"";
                ASSERT_EQ(std::memcmp(textBuffer, modelText, TEXT_BUFFER_SIZE), 0)
                    << shape << " key \"" << key << "\" " << block_size;
                stream->close();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LookupPropertyTest, ScanPathTest, testing::ValuesIn(LINE_SCAN_PATHS),
                         path_name);

}  // namespace
