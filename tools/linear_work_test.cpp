// The cost of check and list grows with the file's size, whatever its bytes:
// the work the stages count (lines split, pieces made, texts walked, keys
// probed, bytes judged) is measured on hostile files of two
// sizes. A path whose work grows with the square of the size shows as a
// ratio near 16 for a file four times as large, where linear work gives 4.
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "tools/entry_listing.h"
#include "tools/file_analysis.h"
#include "tools/work_counter.h"

namespace {

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> file;  // a file of about n bytes
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

std::string repeated(const std::string& unit, std::size_t n) {
    std::string out;
    out.reserve(n + unit.size());
    while (out.size() < n) out += unit;
    return out;
}

std::string numbered(const char* format, std::size_t n) {
    std::string out;
    char unit[128];
    for (std::size_t i = 0; out.size() < n; ++i) {
        std::snprintf(unit, sizeof unit, format, 100000 + i, i);
        out += unit;
    }
    return out;
}

const Shape SHAPES[] = {
    {"LoneCrs", [](std::size_t n) { return "K a\n" + std::string(n, '\r') + "\n"; }},
    {"LoneCrsBetweenText", [](std::size_t n) { return "K a\n" + repeated("x\r", n) + "\n"; }},
    // In an entry no key shows, a line is judged by the pieces the search
    // reads, all of them, not only those of a text cut at the size limit.
    {"LoneCrsInAnEntryNoKeyShows",
     [](std::size_t n) { return " K " + std::string(n, '\r') + "x\n"; }},
    {"EndMarksInAnEntryNoKeyShows",
     [](std::size_t n) { return " K " + std::string(n, '\x1a') + "\n"; }},
    {"EndMarks", [](std::size_t n) { return "K a\n" + std::string(n, '\x1a') + "\n"; }},
    {"Nuls", [](std::size_t n) { return "K a\n" + std::string(n, '\0') + "\n"; }},
    {"NulsInShortLines",
     [](std::size_t n) { return "K a\n" + repeated(std::string("a\0b\n", 4), n); }},
    {"OneHugeLine", [](std::size_t n) { return "K " + std::string(n, 'x') + "\n"; }},
    {"HugeLineWithoutLineEnd", [](std::size_t n) { return "K " + std::string(n, 'x'); }},
    {"Separators", [](std::size_t n) { return repeated("---------\n", n); }},
    {"EmptyLines", [](std::size_t n) { return "K a\n" + std::string(n, '\n'); }},
    {"CrCrLfLines", [](std::size_t n) { return "K a\r\n" + repeated("b\r\r\n", n); }},
    {"Entries", [](std::size_t n) { return numbered("%zu Title %zu\n   body\n---------\n", n); }},
    {"DuplicateKeys", [](std::size_t n) { return repeated("100 same\n   body\n---------\n", n); }},
    {"ShadowedByBodyLines",
     [](std::size_t n) { return numbered("%zu t\n%zu body\n---------\n", n); }},
    {"SwallowedEntries",
     [](std::size_t n) { return numbered("A%zu t %zu\n   body\n", n) + "---------\n"; }},
    {"LookAlikeSeparators",
     [](std::size_t n) { return numbered("%zu t %zu\n--------\n", n) + "---------\n"; }},
    {"EveryLineAKey", [](std::size_t n) { return numbered("%zu %zu\n", n); }},
    {"EveryLineASeparatorAfterAnEntry",
     [](std::size_t n) { return "K a\n" + repeated("---------\n", n); }},
    {"KeysTooLong",
     [](std::size_t n) { return numbered("KEY_TOO_LONG_%zu_%zu t\n---------\n", n); }},
    {"PiecesBeginningWithKeys",
     [](std::size_t n) { return "100 a\n" + repeated(std::string(218, 'x') + "100", n) + "\n"; }},
};

std::uint64_t work_for(const std::string& file) {
    tool_work() = ToolWork{};
    const FileAnalysis analysis(file, text::TextCodec::open("auto"));
    const std::vector<Finding> findings = analysis.findings();
    const std::string table = entry_table(analysis);
    EXPECT_FALSE(table.empty());
    return tool_work().total();
}

class LinearWork : public ::testing::TestWithParam<Shape> {};

TEST_P(LinearWork, GrowsWithTheFileSize) {
    constexpr std::size_t SMALL = 64 * 1024;
    const std::string small = GetParam().file(SMALL);
    const std::string large = GetParam().file(4 * SMALL);
    const std::uint64_t small_work = work_for(small);
    const std::uint64_t large_work = work_for(large);
    ASSERT_GT(small_work, 0u);
    const double ratio = static_cast<double>(large_work) / static_cast<double>(small_work);
    const double size_ratio = static_cast<double>(large.size()) / static_cast<double>(small.size());
    EXPECT_LT(ratio, size_ratio * 1.25) << "work " << small_work << " then " << large_work;
    // And a bounded amount of work for each byte.
    EXPECT_LT(large_work, 80 * large.size())
        << "work " << large_work << " for " << large.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(HostileShapes, LinearWork, ::testing::ValuesIn(SHAPES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
