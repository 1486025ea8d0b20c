// ERROR.TXT swapped, between the path search and the open, for a FIFO or a
// link to a device: whoever can write the current directory or a DPATH
// folder can do it. A real race, run many times: no run of show may block or
// read forever. Each run has a watchdog alarm (it outlives the exec), so a
// run that hangs fails the test instead of hanging it.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

TEST(SwappedErrorFile, NoRunBlocksOrReadsForever) {
    TempDirectory dir;
    const std::filesystem::path target = dir.path() / "ERROR.TXT";
    dir.write("ERROR.TXT", ENTRY);

    // Puts a regular file, a FIFO and a link to /dev/zero in turn at the
    // path, each made aside and renamed over it, as fast as it can.
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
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
        }
    });

    int shown = 0;
    int not_shown = 0;
    for (int run = 0; run < RUNS; ++run) {
        const ChildRun result = run_watched(dir.str(), {"show", "101"});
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

// The commands that open a file they are given refuse a FIFO and a device
// with status 2 and a message, at once.
TEST(SwappedErrorFile, LookupRefusesAFifoAndADevice) {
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
