// Only a regular file is an error text file, at the moment it is opened:
// whatever sits at the path when the stream opens it (a FIFO nobody
// writes, a device without an end, a folder), the open answers at once and
// refuses it. Each open runs in a child that a watchdog alarm ends, so a
// stream that blocks fails the test instead of hanging it.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "lookup/text_stream.h"
#include "test_support/child_process.h"
#include "test_support/temp_directory.h"

namespace {

constexpr unsigned WATCHDOG_SECONDS = 10;
constexpr int OPEN_REFUSED = 3;
constexpr int OPEN_DONE = 4;

// Opens `path` and, when it opened, reads it to its end, in a child: answers
// OPEN_REFUSED or OPEN_DONE, or 128 + SIGALRM when the open or the reads
// did not end.
int open_in_child(const std::string& path) {
    const ChildRun run = run_in_child([&] {
        alarm(WATCHDOG_SECONDS);
        static TextStream stream;
        if (stream.open(path.c_str()) != 0) _exit(OPEN_REFUSED);
        static char piece[219];
        while (!stream.at_end() && !stream.failed()) stream.read_piece(piece, sizeof piece);
        _exit(OPEN_DONE);
    });
    return run.status;
}

TEST(TextStreamOpen, RefusesAnythingButARegularFileWithoutBlocking) {
    TempDirectory dir;
    const std::string regular = dir.write("ERROR.TXT", "101 Disk not ready\r\n");
    const std::string fifo = (dir.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero_link = (dir.path() / "zero").string();
    std::filesystem::create_symlink("/dev/zero", zero_link);
    const std::string regular_link = (dir.path() / "link").string();
    std::filesystem::create_symlink(regular, regular_link);

    struct Case {
        const char* what;
        std::string path;
        int status;
    };
    for (const Case& c : {Case{"a regular file", regular, OPEN_DONE},
                          Case{"a link to a regular file", regular_link, OPEN_DONE},
                          Case{"a FIFO that nobody writes", fifo, OPEN_REFUSED},
                          Case{"a link to /dev/zero", zero_link, OPEN_REFUSED},
                          Case{"/dev/zero", "/dev/zero", OPEN_REFUSED},
                          Case{"/dev/null", "/dev/null", OPEN_REFUSED},
                          Case{"a folder", dir.str(), OPEN_REFUSED}}) {
        const int status = open_in_child(c.path);
        EXPECT_NE(status, 128 + SIGALRM) << c.what << ": the open or the reads never ended";
        EXPECT_EQ(status, c.status) << c.what;
    }
}

}  // namespace
