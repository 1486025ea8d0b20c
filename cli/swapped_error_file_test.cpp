// ERROR.TXT swapped, between the path search and the open, for a FIFO or a
// link to a device: whoever can write the current directory or a DPATH
// folder can do it. A real race, run many times: no run of a command that
// reads the file it found may block or read forever. Each run has a watchdog alarm (it outlives the
// exec), so a run that hangs fails the test instead of hanging it.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/child_process.h"
#include "test_support/temp_directory.h"

namespace {

constexpr unsigned WATCHDOG_SECONDS = 10;
constexpr int RUNS = 200;

const char ENTRY[] = "101 Disk not ready\r\n   The drive holds no medium.\r\n---------\r\n";

// Runs the program in `directory` with `args`, under the watchdog.
ChildRun run_watched(const std::string& directory, const std::vector<std::string>& args) {
    return run_in_child([&] {
        if (chdir(directory.c_str()) != 0) _exit(127);
        unsetenv("DPATH");
        unsetenv("ERRTXT_MODULE_PATH");
        std::vector<char*> argv{const_cast<char*>(ERRTXT_PROGRAM)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        alarm(WATCHDOG_SECONDS);
        execv(ERRTXT_PROGRAM, argv.data());
        _exit(127);
    });
}

// show and view read the file through the module and, to choose the
// encoding to draw with, through the host; check and list read the file the
// search found.
class SwappedErrorFile : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(SwappedErrorFile, NoRunBlocksOrReadsForever) {
    TempDirectory dir;
    const std::filesystem::path target = dir.path() / "ERROR.TXT";
    dir.write("ERROR.TXT", ENTRY);

    // Puts a regular file, a FIFO and a link to /dev/zero in turn at the
    // path, each made aside and renamed over it.
    std::atomic<bool> stop{false};
    std::thread swapper;
    // Stops the swapper however the test ends, a failed assertion included.
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join() {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } join{stop, swapper};
    swapper = std::thread([&] {
        const std::filesystem::path aside = dir.path() / "aside";
        for (unsigned turn = 0; !stop; ++turn) {
            std::error_code ignored;
            std::filesystem::remove(aside, ignored);
            switch (turn % 3) {
                case 0: dir.write("aside", ENTRY); break;
                case 1: mkfifo(aside.c_str(), 0600); break;
                default: std::filesystem::create_symlink("/dev/zero", aside, ignored); break;
            }
            std::rename(aside.c_str(), target.c_str());
            // The regular file stays a little, so that searches find it
            // and the swap after them meets the open.
            if (turn % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    int shown = 0;
    int not_shown = 0;
    for (int run = 0; run < RUNS; ++run) {
        const ChildRun result = run_watched(dir.str(), GetParam());
        ASSERT_NE(result.status, 128 + SIGALRM) << "run " << run << " hung:\n" << result.err;
        ASSERT_LT(result.status, 128) << "run " << run << " crashed:\n" << result.err;
        shown += result.status == 0;
        not_shown += result.status != 0;
    }
    stop = true;
    swapper.join();
    // The race must have let the regular file through some of the time and
    // put something else in its way some of the time, or the runs proved
    // nothing about the open.
    EXPECT_GT(shown, 0);
    EXPECT_GT(not_shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, SwappedErrorFile,
                         testing::Values(std::vector<std::string>{"show", "101"},
                                         std::vector<std::string>{"check"},
                                         std::vector<std::string>{"list"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             return info.param[0];
                         });

// The commands that open a file they are given refuse a FIFO and a device
// with status 2 and a message, at once.
TEST(NamedErrorFile, LookupRefusesAFifoAndADevice) {
    TempDirectory dir;
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        const ChildRun result = run_watched(dir.str(), {"lookup", path, "101"});
        EXPECT_NE(result.status, 128 + SIGALRM) << path << ": lookup hung";
        EXPECT_EQ(result.status, 2) << path;
        EXPECT_EQ(result.err, "errtxt: " + path + ": not a regular file\n");
    }
}

}  // namespace
