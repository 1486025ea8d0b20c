// The scan paths against a plain model of what a scan must report, and
// against each other: the same findings for the same bytes, from many
// starts, on lines of 1 to 100,000 bytes, LF and CR LF, keys at line starts
// and at piece starts, and filter bytes frequent at line starts.
#include "lookup/line_scan.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/string_source.h"

namespace {

TEST(LineScanTest, PortableAndSse2AreThereOnX86) {
    EXPECT_TRUE(line_scan_path_available(LineScanPath::PORTABLE));
#if defined(__x86_64__)
    EXPECT_TRUE(line_scan_path_available(LineScanPath::SSE2));  // every x86-64 processor has it
#endif
    const LineScanPath widest = widest_line_scan_path();
    EXPECT_TRUE(line_scan_path_available(widest));
    if (line_scan_path_available(LineScanPath::AVX2)) {
        EXPECT_EQ(widest, LineScanPath::AVX2);
    }
}

// The piece starts of a block from a line start on, in order, as the stream
// delivers pieces of `capacity` bytes: each line start, and inside a line
// every `capacity` delivered bytes (a CR LF delivers one LF). In a line that
// runs past the end, a piece start counts only once the piece before it is
// known to be full. `last_unjudged` is set to the last such line's last
// piece start.
std::vector<std::size_t> piece_starts(const std::string& bytes, std::size_t from, std::size_t end,
                                      std::size_t capacity, std::optional<std::size_t>& unjudged) {
    std::vector<std::size_t> starts;
    std::size_t line = from;
    while (line < end) {
        const std::size_t feed = bytes.find('\n', line);
        if (feed == std::string::npos || feed >= end) {
            std::size_t piece = line;
            starts.push_back(piece);
            while (end - piece > capacity) starts.push_back(piece += capacity);
            unjudged = piece;
            return starts;
        }
        const std::size_t text_end = feed > line && bytes[feed - 1] == '\r' ? feed - 1 : feed;
        for (std::size_t piece = line; piece <= text_end; piece += capacity)
            starts.push_back(piece);
        line = feed + 1;
    }
    return starts;
}

// Whether the bytes at `at` may begin with the key: every key byte that the
// block holds is there.
bool may_begin_with(const std::string& bytes, std::size_t at, std::size_t end,
                    const std::string& key) {
    for (std::size_t i = 0; i < key.size() && at + i < end; ++i)
        if (bytes[at + i] != key[i]) return false;
    return true;
}

// Whether a scan may stop at `at`: the key may begin there, or the block
// ends before the key does.
bool stops_at(const std::string& bytes, std::size_t at, std::size_t end, const std::string& key) {
    return end - at < key.size() || may_begin_with(bytes, at, end, key);
}

// What any scan may report from `from`: KEY_LINE only at the first piece
// start that stops (the key, or too near the end to tell) or at a piece
// start the block cannot judge; every piece start before the one reported
// (at LIMIT, before `at`) holds a byte that tells it from the key.
void expect_allowed(const std::string& bytes, std::size_t from, const LineScanRequest& request,
                    const std::string& key, const LineScanResult& result, const char* data,
                    const std::string& where) {
    const std::size_t end = static_cast<std::size_t>(request.end - data);
    const std::size_t at = static_cast<std::size_t>(result.at - data);
    std::optional<std::size_t> unjudged;
    const std::vector<std::size_t> starts =
        piece_starts(bytes, from, end, request.capacity, unjudged);
    for (std::size_t start : starts) {
        if (start >= at) break;
        ASSERT_FALSE(may_begin_with(bytes, start, end, key))
            << where << ": passed over the piece start " << start << ", reported " << at;
    }
    if (result.event == LineScanEvent::KEY_LINE) {
        bool is_start = false;
        for (std::size_t start : starts) is_start = is_start || start == at;
        ASSERT_TRUE(is_start) << where << ": " << at << " starts no piece";
        ASSERT_TRUE(stops_at(bytes, at, end, key) || unjudged == at)
            << where << ": stopped at " << at << ", which the block can judge";
    } else {
        ASSERT_LE(request.stop - result.at, static_cast<std::ptrdiff_t>(LINE_SCAN_STRETCH) - 1)
            << where << ": a stretch at " << at << " still fits";
    }
}

// Every path the processor has reports what the portable one reported,
// `expected`, for the scan from `from` (in the bytes at `data`).
void expect_paths_agree(const char* data, const char* from, const LineScanRequest& request,
                        const LineScanResult& expected, const std::string& where) {
    for (LineScanPath path : LINE_SCAN_PATHS) {
        if (!line_scan_path_available(path)) continue;
        const LineScanResult actual = line_scan_kernel_of(path)(from, request);
        ASSERT_EQ(static_cast<int>(actual.event), static_cast<int>(expected.event))
            << line_scan_path_name(path) << " " << where;
        ASSERT_EQ(actual.at - data, expected.at - data)
            << line_scan_path_name(path) << " " << where;
    }
}

struct Shape {
    const char* name;
    std::size_t shortest, longest;  // line lengths, line end not counted
    int key_lines_in_100;           // lines that begin with the key, of a hundred
    bool frequent_filter;           // most lines hold the filter byte at its offset
};

// Lines of every length up to 100,000 bytes, dense and sparse keys.
const Shape SHAPES[] = {
    {"short lines", 1, 20, 5, false},
    {"around the stretch", 90, 200, 5, false},
    {"around the capacity", 190, 450, 5, false},
    {"just past the capacity", 212, 226, 5, false},
    {"mixed", 1, 3000, 3, false},
    {"very long lines", 20000, 100000, 20, false},
    {"dense keys", 8, 60, 40, false},
    {"frequent filter byte", 10, 120, 2, true},
};

// Piece capacities: the lookup's (218), one near it, the least the scan
// allows, and larger ones, which a line of a few hundred bytes fits in.
const std::size_t CAPACITIES[] = {218, 216, LINE_SCAN_MIN_CAPACITY, 300, 1000};
constexpr std::size_t CAPACITY_COUNT = sizeof CAPACITIES / sizeof CAPACITIES[0];

TEST(LineScanTest, EveryPathReportsWhatTheModelAllows) {
    std::mt19937 random(4242);
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    // Keys of 1 to 16 bytes: the compared byte may be any of them.
    const std::string keys[] = {"E0000417",        "ab", "x", "1234", "E9999999", "   dx",
                                "ERR_0000417_ABCD"};
    constexpr std::size_t KEY_COUNT = sizeof keys / sizeof keys[0];
    int findings[2] = {};
    for (const Shape& shape : SHAPES) {
        for (int round = 0; round < 40; ++round) {
            const std::string& key = keys[below(KEY_COUNT)];
            const std::size_t key_offset =
                below(std::min(key.size(), LINE_SCAN_MAX_KEY_OFFSET + 1));
            // A lead that ends with an LF, as the stream's block has one.
            std::string bytes(LINE_SCAN_LEAD - 1, '-');
            bytes += '\n';
            const std::size_t size = shape.longest > 10000 ? 250000 : 4000 + below(8000);
            while (bytes.size() < size) {
                const std::size_t length =
                    shape.shortest + below(shape.longest - shape.shortest + 1);
                std::string line;
                if (static_cast<int>(below(100)) < shape.key_lines_in_100)
                    line = below(3) == 0 ? key.substr(0, key.size() - 1) + "#" : key;
                else if (shape.frequent_filter)
                    line = std::string(key_offset, ' ') + key[key_offset];
                while (line.size() < length) line += below(9) == 0 ? key[below(key.size())] : 'y';
                line.resize(length);
                // Now and then a long line carries the key at a piece start
                // (218 bytes in, or 216), its second piece the key alone when
                // the line is just long enough.
                if (length >= 218 + key.size() && below(3) == 0)
                    line.replace(below(2) == 0 ? 218 : 216, key.size(), key);
                bytes += line + (below(2) == 0 ? "\r\n" : "\n");
            }
            const char* data = bytes.data();
            const std::size_t capacity = CAPACITIES[below(CAPACITY_COUNT)];
            const char* end = data + bytes.size() - below(4);
            const LineScanRequest request{end - key_offset, end,        key.data(),
                                          key.size(),       key_offset, capacity};
            std::vector<std::size_t> froms;
            for (std::size_t i = LINE_SCAN_LEAD; i < bytes.size(); ++i)
                if (data[i - 1] == '\n') froms.push_back(i);
            for (std::size_t n = 0; n < 30 && !froms.empty(); ++n) {
                const std::size_t from = froms[below(froms.size())];
                if (data + from > end) continue;
                const std::string where =
                    std::string(shape.name) + " round " + std::to_string(round) + " key \"" + key +
                    "\" offset " + std::to_string(key_offset) + " from " + std::to_string(from) +
                    " capacity " + std::to_string(capacity);
                const LineScanResult expected = scan_lines_portable(data + from, request);
                expect_allowed(bytes, from, request, key, expected, data, "portable " + where);
                ++findings[static_cast<int>(expected.event)];
                ASSERT_NO_FATAL_FAILURE(
                    expect_paths_agree(data, data + from, request, expected, where));
            }
        }
    }
    // Each kind of finding came up often enough to prove something.
    EXPECT_GT(findings[static_cast<int>(LineScanEvent::KEY_LINE)], 1000);
    EXPECT_GT(findings[static_cast<int>(LineScanEvent::LIMIT)], 300);
}

// Every line holds most of the key inside it (all but its last byte), so
// that any two of its bytes stand together far more often than in text:
// the search that compares two key bytes everywhere hands the block over to
// the scan by line starts somewhere in it. The key itself, at a line start
// or at a piece start of a long line before or after that place, is found
// there by every path, and nothing before it.
TEST(LineScanTest, EveryPathFindsTheKeyPastPairsThatStandInEveryLine) {
    std::mt19937 random(4244);
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const std::string key = "E0000417";
    const std::string almost = key.substr(0, key.size() - 1) + "#";
    for (int round = 0; round < 200; ++round) {
        const std::size_t capacity = below(2) == 0 ? 218 : 300;
        std::string bytes(LINE_SCAN_LEAD - 1, '-');
        bytes += '\n';
        const std::size_t size = 2000 + below(30000);
        const std::size_t plant_after = below(size);
        std::optional<std::size_t> planted;
        while (bytes.size() < size) {
            std::string line(20 + below(below(4) == 0 ? 1200 : 200), 'y');
            for (std::size_t n = below(3); n-- > 0;)
                line.replace(1 + below(line.size() - almost.size()), almost.size(), almost);
            if (!planted && bytes.size() >= plant_after) {
                const bool at_piece = line.size() >= capacity + key.size() && below(2) == 0;
                line.replace(at_piece ? capacity : 0, key.size(), key);
                planted = bytes.size() + (at_piece ? capacity : 0);
            }
            bytes += line + (below(2) == 0 ? "\r\n" : "\n");
        }
        if (!planted) continue;
        const char* data = bytes.data();
        const std::size_t key_offset = below(key.size());
        const char* end = data + bytes.size();
        const LineScanRequest request{end - key_offset, end,        key.data(),
                                      key.size(),       key_offset, capacity};
        const std::string where = "round " + std::to_string(round) + " offset " +
                                  std::to_string(key_offset) + " capacity " +
                                  std::to_string(capacity) + " planted " + std::to_string(*planted);
        const LineScanResult expected = scan_lines_portable(data + LINE_SCAN_LEAD, request);
        ASSERT_NO_FATAL_FAILURE(expect_allowed(bytes, LINE_SCAN_LEAD, request, key, expected, data,
                                               "portable " + where));
        // Unless the planted key lies in the block's short rest, which the
        // stream judges: then the scan stops before the stop, at a limit.
        if (expected.event == LineScanEvent::KEY_LINE) {
            EXPECT_EQ(static_cast<std::size_t>(expected.at - data), *planted) << where;
        } else {
            EXPECT_GT(*planted, static_cast<std::size_t>(expected.at - data)) << where;
        }
        ASSERT_NO_FATAL_FAILURE(
            expect_paths_agree(data, data + LINE_SCAN_LEAD, request, expected, where));
    }
}

// A line just shorter or longer than a piece, its second piece (when it
// has one) beginning with the key, at every place against the scan's
// stretches and with either line end: every path stops at that piece, and
// only there.
TEST(LineScanTest, EveryPathFindsTheSecondPieceOfALineJustPastTheCapacity) {
    const std::string key = "x";
    for (std::size_t capacity : CAPACITIES) {
        for (std::size_t shift = 0; shift < 2 * LINE_SCAN_STRETCH; ++shift) {
            for (std::size_t length = capacity - 2; length <= capacity + 3; ++length) {
                for (const char* line_end : {"\n", "\r\n"}) {
                    std::string bytes(LINE_SCAN_LEAD - 1, '-');
                    bytes += '\n' + std::string(shift, 'y') + '\n';
                    std::string line(length, 'y');
                    if (length > capacity) line[capacity] = 'x';
                    bytes += line + line_end;
                    while (bytes.size() < 2000) bytes += "yy\n";
                    const char* data = bytes.data();
                    const char* end = data + bytes.size();
                    const LineScanRequest request{end, end, key.data(), key.size(), 0, capacity};
                    const std::string where = "capacity " + std::to_string(capacity) + " shift " +
                                              std::to_string(shift) + " length " +
                                              std::to_string(length) + " " +
                                              (line_end[0] == '\r' ? "CR LF" : "LF");
                    for (LineScanPath path : LINE_SCAN_PATHS) {
                        if (!line_scan_path_available(path)) continue;
                        const LineScanResult found =
                            line_scan_kernel_of(path)(data + LINE_SCAN_LEAD, request);
                        expect_allowed(bytes, LINE_SCAN_LEAD, request, key, found, data,
                                       std::string(line_scan_path_name(path)) + " " + where);
                        const bool stops = length > capacity;
                        EXPECT_EQ(found.event == LineScanEvent::KEY_LINE, stops)
                            << line_scan_path_name(path) << " " << where;
                    }
                }
            }
        }
    }
}

// The findings of the old test's bytes: LFs, CR LFs and key bytes mixed at
// random, where a line start holds the key or most of it.
TEST(LineScanTest, EveryPathFindsWhatThePortableOneFindsInNoisyBytes) {
    std::mt19937 random(4243);
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const std::string keys[] = {"E0000417", "ab", "x", "1234", "\r\n" + std::string(1, 'q')};
    for (int round = 0; round < 3000; ++round) {
        const std::string& key = keys[below(4)];
        std::string bytes(LINE_SCAN_LEAD - 1, '-');
        bytes += '\n';
        const std::size_t size = bytes.size() + 200 + below(1500);
        const std::size_t long_run = below(4) == 0 ? 150 + below(300) : 0;
        while (bytes.size() < size) {
            const std::size_t pick = below(100);
            if (pick < 3)
                bytes += '\n';
            else if (pick < 5)
                bytes += "\r\n";
            else if (pick < 8)
                bytes.append("\n").append(key);
            else if (pick < 10)
                bytes.append("\n").append(key, 0, key.size() - 1).append("#");
            else if (pick < 11 && long_run > 0)
                bytes += std::string(long_run, 'z');
            else
                bytes += key[below(key.size())];
        }
        const char* data = bytes.data();
        const std::size_t key_offset = below(std::min(key.size(), LINE_SCAN_MAX_KEY_OFFSET + 1));
        const std::size_t capacity = CAPACITIES[below(CAPACITY_COUNT)];
        const char* end = data + bytes.size() - below(4);
        const LineScanRequest request{end - key_offset, end,        key.data(),
                                      key.size(),       key_offset, capacity};
        for (std::size_t from = LINE_SCAN_LEAD; data + from + 1 < end; ++from) {
            if (data[from - 1] != '\n' || below(3) != 0) continue;
            const std::string where = "round " + std::to_string(round) + " key " + key +
                                      " offset " + std::to_string(key_offset) + " capacity " +
                                      std::to_string(capacity) + " end " +
                                      std::to_string(end - data) + " from " + std::to_string(from) +
                                      " bytes " + quoted_bytes(bytes);
            const LineScanResult expected = scan_lines_portable(data + from, request);
            expect_allowed(bytes, from, request, key, expected, data, "portable " + where);
            ASSERT_NO_FATAL_FAILURE(
                expect_paths_agree(data, data + from, request, expected, where));
        }
    }
}

// A line of two or three pieces whose LF (or CR LF) lies a few bytes before
// the block's end, so that its last piece may be too short for the key, or
// the block may end before the key could: a last piece that holds the key,
// or what of it the block holds, stops every path there, whichever byte the
// vectors compare, and every path finds what the portable one finds.
TEST(LineScanTest, EveryPathStopsAtAPieceTooNearTheEndToJudge) {
    const std::string key = "E0000417";
    const std::size_t capacity = 218;
    for (std::size_t pieces = 2; pieces <= 3; ++pieces) {
        for (std::size_t into = 1; into < key.size() + 2; ++into) {  // last piece's bytes
            for (std::size_t after = 1; after < key.size() + 2;
                 ++after) {  // block's bytes from the LF on
                for (const std::string line_end : {"\n", "\r\n"}) {
                    for (std::size_t key_offset : {0, 3, 7}) {
                        for (bool keyed : {false, true}) {
                            std::string bytes(LINE_SCAN_LEAD - 1, '-');
                            bytes += "\nyy\n";
                            const std::size_t last_piece = bytes.size() + (pieces - 1) * capacity;
                            bytes += std::string((pieces - 1) * capacity + into, 'y');
                            if (keyed)
                                bytes.replace(last_piece, std::min(into, key.size()), key, 0,
                                              std::min(into, key.size()));
                            bytes += line_end;
                            const std::size_t feed = bytes.size() - 1;
                            bytes += std::string(32, 'z');
                            const char* data = bytes.data();
                            const char* end = data + feed + after;
                            const LineScanRequest request{end - key_offset, end,        key.data(),
                                                          key.size(),       key_offset, capacity};
                            const std::string where =
                                "pieces " + std::to_string(pieces) + " into " +
                                std::to_string(into) + " after " + std::to_string(after) +
                                (line_end.size() == 2 ? " CR LF" : " LF") + " offset " +
                                std::to_string(key_offset) + (keyed ? " keyed" : "");
                            const LineScanResult expected =
                                scan_lines_portable(data + LINE_SCAN_LEAD, request);
                            expect_allowed(bytes, LINE_SCAN_LEAD, request, key, expected, data,
                                           "portable " + where);
                            // A last piece cut short by its line end begins with
                            // the key only while the block ends too soon to tell.
                            const bool unjudged =
                                end - (data + last_piece) < static_cast<std::ptrdiff_t>(key.size());
                            if (keyed && (into >= key.size() || unjudged)) {
                                EXPECT_EQ(static_cast<int>(expected.event),
                                          static_cast<int>(LineScanEvent::KEY_LINE))
                                    << where;
                                EXPECT_EQ(expected.at - data,
                                          static_cast<std::ptrdiff_t>(last_piece))
                                    << where;
                            }
                            ASSERT_NO_FATAL_FAILURE(expect_paths_agree(data, data + LINE_SCAN_LEAD,
                                                                       request, expected, where));
                        }
                    }
                }
            }
        }
    }
}

// Forcing a path that the processor lacks changes nothing.
TEST(LineScanTest, UnavailablePathIsRefused) {
    const LineScanPath before = line_scan_path();
    for (LineScanPath path : LINE_SCAN_PATHS) {
        if (line_scan_path_available(path)) {
            EXPECT_TRUE(use_line_scan_path(path));
            EXPECT_EQ(line_scan_path(), path);
        } else {
            const LineScanPath current = line_scan_path();
            EXPECT_FALSE(use_line_scan_path(path));
            EXPECT_EQ(line_scan_path(), current);
        }
    }
    use_line_scan_path(before);
}

// ERRTXT_SCAN's values: the names of the paths, nothing else.
TEST(LineScanTest, VariableNamesThePath) {
    const LineScanPath widest = widest_line_scan_path();
    struct Case {
        const char* value;
        LineScanChoice choice;
        LineScanPath path;
    };
    std::vector<Case> cases = {
        {nullptr, LineScanChoice::WIDEST, widest},  {"", LineScanChoice::WIDEST, widest},
        {"AVX2", LineScanChoice::UNKNOWN, widest},  {"avx", LineScanChoice::UNKNOWN, widest},
        {"sse2 ", LineScanChoice::UNKNOWN, widest}, {"neon", LineScanChoice::UNKNOWN, widest},
    };
    for (LineScanPath path : LINE_SCAN_PATHS) {
        if (line_scan_path_available(path))
            cases.push_back({line_scan_path_name(path), LineScanChoice::NAMED, path});
        else
            cases.push_back({line_scan_path_name(path), LineScanChoice::UNAVAILABLE, widest});
    }
    for (const Case& c : cases) {
        LineScanPath path = LineScanPath::PORTABLE;
        EXPECT_EQ(line_scan_path_for(c.value, path), c.choice)
            << "value \"" << (c.value != nullptr ? c.value : "(unset)") << "\"";
        EXPECT_EQ(path, c.path) << "value \"" << (c.value != nullptr ? c.value : "(unset)") << "\"";
    }
}

// The first scan takes its path from ERRTXT_SCAN, and keeps it.
TEST(LineScanTest, FirstScanResolvesThePathFromTheVariable) {
    const LineScanPath before = line_scan_path();
    std::string bytes(LINE_SCAN_LEAD - 1, '-');
    bytes += "\nab\nxy\n" + std::string(400, 'z');
    const char* end = bytes.data() + bytes.size();
    const LineScanRequest request{end, end, "xy", 2, 0, 218};
    for (LineScanPath path : LINE_SCAN_PATHS) {
        if (!line_scan_path_available(path)) continue;
        ASSERT_EQ(setenv(LINE_SCAN_VARIABLE, line_scan_path_name(path), 1), 0);
        reset_line_scan_path();
        const LineScanResult found = line_scan_kernel()(bytes.data() + LINE_SCAN_LEAD, request);
        EXPECT_EQ(found.event, LineScanEvent::KEY_LINE) << line_scan_path_name(path);
        EXPECT_EQ(found.at - bytes.data(), static_cast<std::ptrdiff_t>(LINE_SCAN_LEAD + 3));
        EXPECT_EQ(line_scan_kernel(), line_scan_kernel_of(path)) << line_scan_path_name(path);
        EXPECT_EQ(line_scan_path(), path);
    }
    unsetenv(LINE_SCAN_VARIABLE);
    reset_line_scan_path();
    EXPECT_EQ(line_scan_path(), widest_line_scan_path());
    use_line_scan_path(before);
}

}  // namespace
