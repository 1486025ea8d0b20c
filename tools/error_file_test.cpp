#include "tools/error_file.h"

#include <string>

#include <gtest/gtest.h>

#include "text/escape.h"

namespace {

// Line numbers of the analysis are int: a file of more lines than that is
// refused before it is analysed. The count is tried with small limits.
TEST(LineLimit, CountsLinesAsTheAnalysisNumbersThem) {
    struct Case {
        std::string bytes;
        std::size_t max_lines;
        bool exceeds;
    };
    const Case cases[] = {
        {"", 0, false},
        {"a", 0, true},                 // a last line without a line end counts
        {"a\n", 1, false},
        {"a\nb", 1, true},
        {"a\nb\n", 2, false},
        {"\n\n\n", 2, true},            // empty lines count
        {"\n\n\n", 3, false},
        {"a\r\nb\r\n", 2, false},       // CR LF is one line end
        {"a\rb\rc\r", 1, false},        // lone CRs end no line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exceeds_line_limit(c.bytes, c.max_lines), c.exceeds)
            << printable_text(c.bytes) << " at most " << c.max_lines;
    }
}

TEST(LineLimit, TheReasonNamesTheLimit) {
    EXPECT_EQ(read_failure_reason(ETOO_MANY_LINES),
              "more than 2147483647 lines, more than check and list number");
}

}  // namespace
