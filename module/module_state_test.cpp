// The module's record as a process gets it, and what the start and the end
// do to it. A test executable of its own: no other test may have used the
// record before.
#include "state/module_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "module/module_definition.h"

namespace {

bool all_zero(const char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != 0) return false;
    return true;
}

void expect_initial(const ModuleState& state) {
    EXPECT_TRUE(all_zero(state.entryKey, sizeof state.entryKey));
    EXPECT_TRUE(all_zero(state.searchResult, sizeof state.searchResult));
    EXPECT_TRUE(all_zero(state.errorFilePath, sizeof state.errorFilePath));
    EXPECT_EQ(state.classRegistered, 0);
    EXPECT_EQ(state.clientWindow, 0u);
    EXPECT_EQ(state.editorWindow, 0u);
    EXPECT_EQ(state.previousCommWindow, 0u);
    EXPECT_EQ(state.currentCommWindow, 0u);
    EXPECT_FALSE(state.errorFile.is_open());
    EXPECT_TRUE(all_zero(state.textBuffer, sizeof state.textBuffer));
    EXPECT_EQ(state.textLength, 0);
    EXPECT_TRUE(all_zero(state.lineBuffer, sizeof state.lineBuffer));
    EXPECT_EQ(state.insertionPoint, 0u);
    EXPECT_EQ(state.editorTextColor, -1);
    EXPECT_EQ(state.editorBackColor, -2);
}

TEST(ModuleState, InitialValuesAndTheStartKeepsThem) {
    expect_initial(module_state);

    EXPECT_EQ(module_start_and_end(0, 0), 1u);
    expect_initial(module_state);

    // Every flag but 0 means the end; it answers 1 and leaves no stream.
    EXPECT_EQ(module_start_and_end(0, 1), 1u);
    EXPECT_EQ(module_start_and_end(0, 7), 1u);
    expect_initial(module_state);
}

}  // namespace

namespace {

TEST(ModuleEnd, ClosesTheStreamLeftOpen) {
    char path[] = "/tmp/errtxt-end-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(module_state.errorFile.open(path), 0);
    const int stream_fd = module_state.errorFile.descriptor();
    ASSERT_GE(stream_fd, 0);

    EXPECT_EQ(module_start_and_end(0, 1), 1u);
    EXPECT_FALSE(module_state.errorFile.is_open());
    EXPECT_EQ(fcntl(stream_fd, F_GETFD), -1) << "the descriptor is still open";
    unlink(path);
}

}  // namespace
