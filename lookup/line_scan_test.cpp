// The scan paths against each other: the same findings for the same bytes,
// from every start, on bytes rich in LFs, key bytes and long lines.
#include "lookup/line_scan.h"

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
    // The path in use is one that is there, and the widest.
    const LineScanPath path = line_scan_path();
    EXPECT_TRUE(line_scan_path_available(path));
    if (line_scan_path_available(LineScanPath::AVX2)) {
        EXPECT_EQ(path, LineScanPath::AVX2);
    }
}

TEST(LineScanTest, EveryPathFindsWhatThePortableOneFinds) {
    std::mt19937 random(4242);
    auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const std::string keys[] = {"E0000417", "ab", "x", "1234", "\r\n" + std::string(1, 'q')};
    int findings[3] = {};
    for (int round = 0; round < 4000; ++round) {
        const std::string& key_text = keys[below(4)];
        // A lead that ends with an LF, as the stream's block has one.
        std::string bytes = "--------\n";
        const std::size_t size = 200 + below(1500);
        const std::size_t long_run = below(4) == 0 ? 150 + below(300) : 0;
        while (bytes.size() < size) {
            const std::size_t pick = below(100);
            if (pick < 3)
                bytes += '\n';
            else if (pick < 5)
                bytes += "\r\n";
            else if (pick < 8)
                bytes.append("\n").append(key_text);
            else if (pick < 10)
                bytes.append("\n").append(key_text, 0, key_text.size() - 1).append("#");
            else if (pick < 11 && long_run > 0)
                bytes += std::string(long_run, 'z');
            else
                bytes += key_text[below(key_text.size())];
        }
        const char* data = bytes.data();
        const std::size_t key_offset = below(key_text.size() < 4 ? key_text.size() : 4);
        const std::size_t capacity = below(2) == 0 ? 218 : 216;
        const char* end = data + bytes.size() - below(4);
        LineScanRequest request{end - key_offset, end,        key_text.data(),
                                key_text.size(),  key_offset, capacity};
        // Every start right after an LF (the scan's own precondition).
        for (std::size_t from = 9; from + 1 < bytes.size(); ++from) {
            if (data[from - 1] != '\n' || below(3) != 0) continue;
            const LineScanResult expected = scan_lines_portable(data + from, request);
            ++findings[static_cast<int>(expected.event)];
            for (LineScanPath path : LINE_SCAN_PATHS) {
                if (!line_scan_path_available(path)) continue;
                const LineScanResult actual =
                    path == LineScanPath::AVX2   ? scan_lines_avx2(data + from, request)
                    : path == LineScanPath::SSE2 ? scan_lines_sse2(data + from, request)
                                                 : scan_lines_portable(data + from, request);
                ASSERT_EQ(static_cast<int>(actual.event), static_cast<int>(expected.event))
                    << line_scan_path_name(path) << " round " << round << " from " << from
                    << " bytes " << quoted_bytes(bytes);
                ASSERT_EQ(actual.at - data, expected.at - data)
                    << line_scan_path_name(path) << " round " << round;
                ASSERT_EQ(actual.line, expected.line)
                    << line_scan_path_name(path) << " round " << round;
            }
        }
    }
    // Each kind of finding came up often enough to prove something.
    EXPECT_GT(findings[static_cast<int>(LineScanEvent::KEY_LINE)], 1000);
    EXPECT_GT(findings[static_cast<int>(LineScanEvent::LONG_LINE)], 100);
    EXPECT_GT(findings[static_cast<int>(LineScanEvent::LIMIT)], 1000);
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

}  // namespace
