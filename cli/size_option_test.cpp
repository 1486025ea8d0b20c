// --size COLSxROWS: the viewport's size and its limits.
#include "cli/size_option.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
    const char* text;
    bool accepted;
    std::uint32_t columns;
    std::uint32_t rows;
};

const SizeCase SIZE_CASES[] = {
    {"76x16", true, 76, 16},
    {"10x3", true, 10, 3},        // the smallest
    {"500x200", true, 500, 200},  // the largest
    {"9x16", false, 0, 0},
    {"76x2", false, 0, 0},
    {"501x16", false, 0, 0},
    {"76x201", false, 0, 0},
    {"0076x016", true, 76, 16},
    {"76X16", false, 0, 0},
    {"76x", false, 0, 0},
    {"x16", false, 0, 0},
    {"76", false, 0, 0},
    {"", false, 0, 0},
    {" 76x16", false, 0, 0},
    {"76x16 ", false, 0, 0},
    {"+76x16", false, 0, 0},
    {"-76x16", false, 0, 0},
    {"76x16x2", false, 0, 0},
    {"99999999999999999999x16", false, 0, 0},  // no wrap-around into the range
    {"4294967372x16", false, 0, 0},            // 2^32 + 76
};

TEST(SizeOption, Table) {
    for (const SizeCase& c : SIZE_CASES) {
        ViewportSize size{1, 1};
        std::string message;
        const bool accepted = parse_viewport_size(c.text, size, message);
        EXPECT_EQ(accepted, c.accepted) << '"' << c.text << '"';
        if (accepted && c.accepted) {
            EXPECT_EQ(size.columns, c.columns) << '"' << c.text << '"';
            EXPECT_EQ(size.rows, c.rows) << '"' << c.text << '"';
            EXPECT_TRUE(message.empty()) << '"' << c.text << '"';
        }
        if (!accepted) {
            EXPECT_EQ(message, std::string("--size ") + c.text +
                                   ": give the viewport as COLSxROWS, 10 to 500 columns by "
                                   "3 to 200 rows")
                << '"' << c.text << '"';
            EXPECT_EQ(size.columns, 1u) << "left as it was: \"" << c.text << '"';
        }
    }
}

}  // namespace
