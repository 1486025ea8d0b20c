// Load: the file read whole, the size limit, and what is refused.
#include "tools/file_load.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "lookup/text_stream.h"
#include "test_support/temp_directory.h"

namespace {

TEST(MaxFileSize, ReadsCountsAndUnits) {
    struct Case {
        const char* text;
        bool ok;
        unsigned long long limit;
    };
    const Case cases[] = {
        {nullptr, true, MAX_FILE_SIZE},
        {"", true, MAX_FILE_SIZE},
        {"100", true, 100},
        {"4K", true, 4096},
        {"2m", true, 2u << 20},
        {"1G", true, 1u << 30},
        {"2G", false, 0},
        {"K", false, 0},
        {"12KB", false, 0},
        {"-1", false, 0},
        {"1.5M", false, 0},
    };
    for (const Case& c : cases) {
        unsigned long long limit = 0;
        std::string reason;
        EXPECT_EQ(max_file_size_from(c.text, limit, reason), c.ok) << (c.text ? c.text : "null");
        if (c.ok) {
            EXPECT_EQ(limit, c.limit) << c.text;
        } else {
            EXPECT_FALSE(reason.empty()) << c.text;
        }
    }
}

TEST(LoadFile, ReadsARegularFileWholeWithinTheLimit) {
    const TempDirectory dir;
    const std::string path = dir.write("E.TXT", std::string("100 a\r\n\0b\n", 10));
    FileBytes bytes;
    ASSERT_TRUE(load_file(path, 10, FileOrigin::FOUND, bytes).ok());
    EXPECT_EQ(std::string_view(bytes), std::string_view("100 a\r\n\0b\n", 10));
    const ReadResult over = load_file(path, 9, FileOrigin::NAMED, bytes);
    EXPECT_EQ(over, ReadResult::system_error(EFBIG));
    EXPECT_EQ(load_failure_reason(over, 9),
              "larger than the limit of 9 bytes, which --max-size or ERRTXT_MAX_FILE_SIZE sets");
}

TEST(LoadFile, RefusesWhatIsNoTextFile) {
    const TempDirectory dir;
    FileBytes bytes;
    EXPECT_EQ(load_file(dir.str(), MAX_FILE_SIZE, FileOrigin::NAMED, bytes),
              ReadResult::system_error(EISDIR));
    EXPECT_EQ(load_file(dir.str() + "/none", MAX_FILE_SIZE, FileOrigin::NAMED, bytes),
              ReadResult::system_error(ENOENT));
    EXPECT_EQ(load_file("/dev/zero", MAX_FILE_SIZE, FileOrigin::NAMED, bytes),
              ReadResult::device());
    // A FIFO the search found is not opened (its open would wait for a writer).
    const std::string fifo = dir.str() + "/ERROR.TXT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(load_file(fifo, MAX_FILE_SIZE, FileOrigin::FOUND, bytes),
              ReadResult::system_error(TEXT_STREAM_NOT_REGULAR_FILE));
    EXPECT_EQ(load_failure_reason(ReadResult::system_error(TEXT_STREAM_NOT_REGULAR_FILE), 1),
              "not a regular file");
}

}  // namespace
