// Viewports opened and closed over and over in one process, as a help
// viewer does while its reader turns pages: the descriptors open and the
// memory in use after a thousand of them are those before.
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "host/viewport_host.h"
#include "test_support/temp_directory.h"

namespace {

constexpr char SAMPLE[] =
    "100 Printer out of paper\r\n"
    "   Load paper into the printer.\r\n"
    "---------\r\n"
    "101 Disk not ready\r\n"
    "   The drive holds no medium.\r\n"
    "---------\r\n";

// The descriptors open in this process and what each refers to; the
// folder read to list them is left out.
std::map<int, std::string> open_descriptors() {
    std::map<int, std::string> open;
    const std::filesystem::path listing = "/proc/self/fd";
    for (const auto& entry : std::filesystem::directory_iterator(listing)) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (error) continue;  // the listing's own descriptor, closed by now
        open[std::stoi(entry.path().filename().string())] = target;
    }
    return open;
}

std::size_t bytes_in_use() { return mallinfo2().uordblks; }

struct Round {
    const char* key;
    ViewportOutcome outcome;
};

// Shown entries, a key that finds nothing, and one ZORMain refuses.
const Round ROUNDS[] = {{"100", ViewportOutcome::SHOWN},
                        {"101", ViewportOutcome::SHOWN},
                        {"999", ViewportOutcome::NOT_FOUND},
                        {"0123456789ABCDEF", ViewportOutcome::REFUSED}};

void open_and_close(ViewportHost& host, const Round& round) {
    const ViewportResult result = host.open_viewport(round.key);
    ASSERT_EQ(result.outcome, round.outcome) << round.key;
    if (round.outcome == ViewportOutcome::SHOWN) {
        ASSERT_FALSE(host.editor_text().empty());
    }
    host.close_viewport();
    ASSERT_FALSE(host.viewport_open());
}

TEST(ViewportResources, AThousandViewportsLeaveNothingBehind) {
    TempDirectory dir;
    dir.write("ERROR.TXT", SAMPLE);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    unsetenv("DPATH");
    setenv("ERRTXT_MODULE_PATH", ERRTXT_MODULE_DIR, 1);
    {
        ViewportHost host;
        std::string message;
        ASSERT_TRUE(host.load(message)) << message;
        host.fit_surface_to_viewport(DEFAULT_VIEWPORT_SIZE);
        // What stays for the life of the process (the class, buffers grown
        // once) is settled by the first rounds.
        for (int i = 0; i < 20; ++i) open_and_close(host, ROUNDS[i % 4]);

        const std::map<int, std::string> descriptors = open_descriptors();
        const std::size_t in_use = bytes_in_use();
        for (int i = 0; i < 1000; ++i) {
            open_and_close(host, ROUNDS[i % 4]);
            if (testing::Test::HasFatalFailure()) break;
        }
        EXPECT_EQ(open_descriptors(), descriptors);
        // A viewport's worth of memory lost each time would be a
        // thousand times what this allows.
        const std::size_t after = bytes_in_use();
        EXPECT_LE(after, in_use + 16 * 1024)
            << "bytes in use grew from " << in_use << " to " << after;
    }
    std::filesystem::current_path(previous);
}

}  // namespace
