// The choice of the byte the scan compares: kept while few line starts get
// through it in vain, changed to the one that lets the fewest through
// otherwise, started over for another prefix; and lookups on files large
// enough for the choice to change find what the model finds.
#include "lookup/scan_filter.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/entry_lookup.h"
#include "lookup/lookup_model.h"
#include "lookup/string_source.h"
#include "lookup/text_stream.h"

namespace {

constexpr std::size_t KIB = 1024;

struct FilterCase {
    const char* name;
    const char* prefix;
    // Misses per 64 KiB scanned that each offset would let through.
    std::vector<std::size_t> misses_at;
    std::size_t kept;  // the offset chosen in the end
};

TEST(ScanFilterTest, KeepsTheOffsetThatLetsFewestThrough) {
    const FilterCase cases[] = {
        {"the first guess is good", "E0000417", {500, 500, 500, 3, 500, 500, 500, 500}, 3},
        {"a digit further in", "E9999999", {500, 2, 400, 400, 400, 400, 400, 400}, 1},
        {"the last digit", "E0000417", {500, 500, 500, 500, 500, 500, 500, 9}, 7},
        {"every offset is bad: the least bad",
         "E0000417",
         {300, 900, 200, 700, 800, 800, 800, 800},
         2},
        {"a short prefix tries its own bytes", "E9 ", {500, 0, 900}, 1},
        {"the first four bytes begin most lines", "   dx", {900, 900, 900, 900, 0}, 4},
        {"one byte has nothing to try", "x", {900}, 0},
    };
    for (const FilterCase& c : cases) {
        ScanFilter filter;
        const std::size_t length = std::strlen(c.prefix);
        std::size_t offset = filter.offset_for(c.prefix, length);
        EXPECT_EQ(offset, std::min<std::size_t>(length - 1, 3)) << c.name;
        for (int round = 0; round < 12; ++round) {
            filter.record(64 * KIB, c.misses_at[offset]);
            offset = filter.offset_for(c.prefix, length);
            ASSERT_LT(offset, c.misses_at.size()) << c.name;
        }
        EXPECT_EQ(offset, c.kept) << c.name;
    }
}

// Keys numbered in order share a digit for a stretch of the file only: a
// choice that goes bad is left.
TEST(ScanFilterTest, LeavesAChoiceThatGoesBad) {
    ScanFilter filter;
    std::size_t offset = filter.offset_for("E0300000", 8);
    for (int round = 0; round < 20; ++round) {
        const std::size_t misses = offset == 1 ? 0 : offset == 2 ? (round < 8 ? 0 : 1000) : 500;
        filter.record(64 * KIB, misses);
        offset = filter.offset_for("E0300000", 8);
        if (round == 6) {
            EXPECT_EQ(offset, 2u);  // after 3, then 7 down to 4
        }
    }
    EXPECT_EQ(offset, 1u);
}

TEST(ScanFilterTest, AnotherPrefixStartsOver) {
    ScanFilter filter;
    EXPECT_EQ(filter.offset_for("E9999999", 8), 3u);
    filter.record(64 * KIB, 1000);
    EXPECT_EQ(filter.offset_for("E9999999", 8), 7u);
    EXPECT_EQ(filter.offset_for("E9999998", 8), 3u);
    // Judged on 64 KiB, however the scans come.
    for (int i = 0; i < 15; ++i) filter.record(4 * KIB, 100);
    EXPECT_EQ(filter.offset_for("E9999998", 8), 3u);
    filter.record(4 * KIB, 100);
    EXPECT_EQ(filter.offset_for("E9999998", 8), 7u);
    filter.reset();
    EXPECT_EQ(filter.offset_for("E9999998", 8), 3u);
}

// Entries whose key lines share their first digits and whose indented body
// lines share their blanks and first letters, large enough for the choice
// to move several times; the keys are looked up on every path and block
// size against the model.
TEST(ScanFilterTest, LookupsWhileTheChoiceMovesMatchTheModel) {
    std::string file;
    const char* const bodies[] = {"   data was written\r\n", "   device not ready\n",
                                  "   " /* a long line, more than a piece */};
    for (int entry = 1; entry <= 9000; ++entry) {
        char key[16];
        std::snprintf(key, sizeof key, "E%07d", entry);
        file += std::string(key) + " Entry text\r\n";
        for (int line = 0; line < 3; ++line) {
            if ((entry + line) % 97 == 0)
                file += std::string(bodies[2]) + std::string(300, 'd') + "\r\n";
            else
                file += bodies[(entry + line) % 2];
        }
        file += "---------\r\n";
    }
    ASSERT_GT(file.size(), 4 * 64 * KIB);
    const std::string keys[] = {"E0009000", "E0004500", "E9999999", "E9 ", "   dx", "   d"};
    auto stream = std::make_unique<TextStream>();
    static LineBuffer lineBuffer, modelLine;
    static TextBuffer textBuffer, modelText;
    for (const std::string& key : keys) {
        ModelStream model(file, std::nullopt);
        std::int32_t modelLength = 0;
        const bool expected = model_lookup(key.c_str(), model, modelLine, modelText, modelLength);
        for (LineScanPath path : LINE_SCAN_PATHS) {
            if (!use_line_scan_path(path)) continue;
            for (std::size_t block_size : {std::size_t{4096}, 64 * KIB, TEXT_STREAM_BLOCK_SIZE}) {
                StringSource source(file, std::nullopt);
                stream->open_source(source, block_size);
                std::int32_t length = -1;
                const bool found =
                    lookup_entry(key.c_str(), *stream, lineBuffer, textBuffer, length);
                EXPECT_EQ(found, expected)
                    << key << " " << line_scan_path_name(path) << " " << block_size;
                EXPECT_EQ(length, modelLength) << key << " " << line_scan_path_name(path);
                EXPECT_EQ(std::memcmp(textBuffer, modelText, TEXT_BUFFER_SIZE), 0)
                    << key << " " << line_scan_path_name(path) << " " << block_size;
                stream->close();
            }
        }
    }
    reset_line_scan_path();
}

}  // namespace
