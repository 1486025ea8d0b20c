#include "platform/path_list.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PathList, SplitsAtColonsInOrderSkippingEmptyElements) {
    struct Case {
        std::string list;
        std::vector<std::string_view> directories;
    };
    const Case cases[] = {
        {"", {}},
        {":", {}},
        {":::", {}},
        {"one", {"one"}},
        {"two:one", {"two", "one"}},
        {"one::two", {"one", "two"}},
        {":one:two:", {"one", "two"}},
        {"/abs/dir/:rel dir", {"/abs/dir/", "rel dir"}},
        {"a:a", {"a", "a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.list + "\"");
        EXPECT_EQ(platform::split_path_list(c.list), c.directories);
    }
}

}  // namespace
