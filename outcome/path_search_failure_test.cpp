// The texts for the path search's failures, each reached through the real
// search where the search can give it.
#include "outcome/path_search_failure.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/control_program.h"
#include "state/module_interface.h"

namespace {

TEST(PathSearchFailure, TextOfEachStatus) {
    struct Case {
        std::uint32_t status;
        std::string text;
    };
    const Case cases[] = {
        {SEARCH_PATH_NOT_FOUND,
         "ERROR.TXT: not found in the current directory or in the directories that DPATH lists"},
        {SEARCH_PATH_NO_VARIABLE,
         "ERROR.TXT: not found in the current directory, and DPATH is not set"},
        {SEARCH_PATH_BUFFER_TOO_SMALL,
         "ERROR.TXT: the path found is longer than 127 bytes, so the module cannot use it"},
        {SEARCH_PATH_INVALID_ARGUMENT, "ERROR.TXT: the path search refused its arguments"},
        {99, "ERROR.TXT: the path search failed with status 99"},
    };
    for (const Case& c : cases) EXPECT_EQ(path_search_failure(c.status), c.text) << c.status;
}

// The statuses that the texts name are the ones the search really gives
// for those situations, with the module's flags and variable.
TEST(PathSearchFailure, StatusesOfTheRealSearch) {
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("errtxt-search-" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(empty);
    const auto search = [] {
        char found[128] = {};
        return search_path(SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT,
                           ERROR_PATH_VARIABLE, ERROR_FILE_NAME, found, sizeof found);
    };
    unsetenv(ERROR_PATH_VARIABLE);
    EXPECT_EQ(path_search_failure(search()),
              "ERROR.TXT: not found in the current directory, and DPATH is not set");
    setenv(ERROR_PATH_VARIABLE, empty.c_str(), 1);
    EXPECT_EQ(path_search_failure(search()),
              "ERROR.TXT: not found in the current directory or in the directories that DPATH "
              "lists");
    std::filesystem::current_path(before);
    std::filesystem::remove_all(empty);
}

}  // namespace
