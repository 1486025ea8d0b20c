#include "tools/error_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/temp_directory.h"
#include "text/escape.h"
#include "tools/entry_analysis.h"
#include "tools/entry_listing.h"
#include "tools/file_check.h"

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
        {"", 0, false},          {"a", 0, true},  // a last line without a line end counts
        {"a\n", 1, false},       {"a\nb", 1, true},
        {"a\nb\n", 2, false},    {"\n\n\n", 2, true},       // empty lines count
        {"\n\n\n", 3, false},    {"a\r\nb\r\n", 2, false},  // CR LF is one line end
        {"a\rb\rc\r", 1, false},                            // lone CRs end no line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exceeds_line_limit(c.bytes, c.max_lines), c.exceeds)
            << text::printable_text(c.bytes) << " at most " << c.max_lines;
    }
}

TEST(LineLimit, TheReasonNamesTheLimit) {
    EXPECT_EQ(read_failure_reason(ETOO_MANY_LINES),
              "more than 2147483647 lines, more than check and list number");
}

// A file of several release steps, with entries whose keys are found in
// later pieces, duplicates, a cut text and marks, so that lookups and key
// comparisons reach back into bytes whose pages a pass has released.
std::string file_of_several_steps() {
    std::string file;
    for (int n = 0; file.size() < FileBytes::RELEASE_STEP + FileBytes::RELEASE_STEP / 4; ++n) {
        const int key = n % 99991 == 99990 ? 1000000 : 1000000 + n;  // a duplicate now and then
        file += std::to_string(key) + " title " + std::to_string(n) + "\n";
        file += n % 49999 == 0 ? std::string(6000, 'x') + "\n" : "   body of the entry\r\n";
        if (n % 50021 == 0)
            file += std::to_string(1000000 + n + 1) + " a body line that a key finds\n";
        file += "---------\n";
    }
    return file;
}

TEST(FileBytes, ReleasedPagesReadTheSameBytesAgain) {
    const TempDirectory dir;
    const std::string file = file_of_several_steps();
    const std::string path = dir.write("ERROR.TXT", file);
    FileBytes bytes;
    ASSERT_EQ(bytes.load(path, DEFAULT_MAX_FILE_SIZE, FileOrigin::NAMED), 0);
    bytes.release_before(FileBytes::RELEASE_STEP + 5);
    bytes.release_before(file.size());
    bytes.release_before(2);  // a new pass from the start
    bytes.release_before(2 * FileBytes::RELEASE_STEP);
    EXPECT_TRUE(bytes.view() == file);
}

// The commands release each pass's pages behind it; what they find and
// list is what an analysis of the same bytes in memory finds and lists.
TEST(FileBytes, AnalysisThatReleasesPagesAgreesWithOneInMemory) {
    const TempDirectory dir;
    const std::string file = file_of_several_steps();
    FileBytes bytes;
    ASSERT_EQ(bytes.load(dir.write("ERROR.TXT", file), DEFAULT_MAX_FILE_SIZE, FileOrigin::NAMED),
              0);
    std::vector<std::size_t> told;
    const AnalysisOptions releasing{.keep_texts = false, .done_before = [&](std::size_t offset) {
                                        told.push_back(offset);
                                        bytes.release_before(offset);
                                    }};
    const AnalysisOptions in_memory{.keep_texts = false, .done_before = {}};

    const std::vector<Finding> released = check_error_file(bytes.view(), nullptr, releasing);
    const std::vector<Finding> kept = check_error_file(file, nullptr, in_memory);
    ASSERT_EQ(released.size(), kept.size());
    ASSERT_FALSE(kept.empty());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(released[i].line, kept[i].line);
        EXPECT_EQ(released[i].text, kept[i].text);
    }
    EXPECT_GE(told.size(), 2u) << "each pass tells how far it has read";
    EXPECT_EQ(entry_table(analyse_error_file(bytes.view(), releasing)),
              entry_table(analyse_error_file(file, in_memory)));
}

}  // namespace
