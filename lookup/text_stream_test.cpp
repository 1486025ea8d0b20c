#include "lookup/text_stream.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lookup/string_source.h"

namespace {

using std::string_literals::operator""s;

const std::size_t BLOCK_SIZES[] = {1, 2, 3, 7, TEXT_STREAM_BLOCK_SIZE};

PieceRecord piece(std::string bytes) { return {true, std::move(bytes), false, false}; }
PieceRecord last_piece(std::string bytes) { return {true, std::move(bytes), true, false}; }
const PieceRecord NOTHING_AT_END{false, "", true, false};

struct StreamCase {
    const char* name;
    std::string input;
    std::size_t limit;
    std::vector<PieceRecord> expected;  // one record per read, in order
};

std::vector<PieceRecord> read_all(TextStream& stream, std::size_t limit, std::size_t count,
                                  bool& overrun) {
    std::vector<PieceRecord> records;
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(read_recorded(stream, limit, overrun));
    return records;
}

std::string repeat(char c, std::size_t count) { return std::string(count, c); }

const std::vector<StreamCase>& stream_cases() {
    static const std::vector<StreamCase> cases = {
        {"LfLineEnds",
         "ab\ncd\n",
         219,
         {piece("ab\n"), piece("cd\n"), NOTHING_AT_END, NOTHING_AT_END}},
        {"CrLfLineEnds", "ab\r\ncd\r\n", 219, {piece("ab\n"), piece("cd\n"), NOTHING_AT_END}},
        {"CrCrLf", "a\r\r\nb\n", 219, {piece("a\r\n"), piece("b\n"), NOTHING_AT_END}},
        {"CrInTheMiddle", "a\rb\n", 219, {piece("a\rb\n"), NOTHING_AT_END}},
        {"LoneCrLastByte", "ab\r", 219, {last_piece("ab\r"), NOTHING_AT_END}},
        {"CrOnly", "\r", 219, {last_piece("\r"), NOTHING_AT_END}},
        {"CrLfOnly", "\r\n", 219, {piece("\n"), NOTHING_AT_END}},
        {"SubAfterLastLine", "ab\n\x1a", 219, {piece("ab\n"), NOTHING_AT_END}},
        {"SubAfterCrLf", "ab\r\n\x1a", 219, {piece("ab\n"), NOTHING_AT_END}},
        {"SubInsideLine",
         "a\x1a"
         "b\n",
         219,
         {piece("a\x1a"
                "b\n"),
          NOTHING_AT_END}},
        {"SubBeforeLf", "a\x1a\n", 219, {piece("a\x1a\n"), NOTHING_AT_END}},
        {"SubAlone", "\x1a", 219, {NOTHING_AT_END}},
        {"TwoSubs", "\x1a\x1a", 219, {last_piece("\x1a"), NOTHING_AT_END}},
        {"CrThenSub", "a\r\x1a", 219, {last_piece("a\r"), NOTHING_AT_END}},
        {"SubEndsUnfinishedLine", "ab\x1a", 219, {last_piece("ab"), NOTHING_AT_END}},
        {"EmptyFile", "", 219, {NOTHING_AT_END, NOTHING_AT_END}},
        {"NoFinalLineEnd", "ab\ncd", 219, {piece("ab\n"), last_piece("cd"), NOTHING_AT_END}},
        {"NulDoesNotEndPiece",
         "a\0b\n\0\n"s,
         219,
         {piece("a\0b\n"s), piece("\0\n"s), NOTHING_AT_END}},
        {"EmptyLines", "\n\r\n\n", 219, {piece("\n"), piece("\n"), piece("\n"), NOTHING_AT_END}},
        // Limits: N - 1 bytes per read.
        {"LongLineAtSearchLimit",
         repeat('x', 300) + "\n",
         219,
         {piece(repeat('x', 218)), piece(repeat('x', 82) + "\n"), NOTHING_AT_END}},
        {"LineOfLimitMinusOne",
         repeat('x', 216) + "\r\n",
         217,
         {piece(repeat('x', 216)), piece("\n"), NOTHING_AT_END}},
        {"LineOfLimitMinusTwo",
         repeat('x', 215) + "\r\n",
         217,
         {piece(repeat('x', 215) + "\n"), NOTHING_AT_END}},
        {"FullPieceWithoutLineEndAtFileEnd",
         repeat('x', 216),
         217,
         {piece(repeat('x', 216)), NOTHING_AT_END}},
        {"TwoFullPiecesWithoutLineEnd",
         repeat('x', 432),
         217,
         {piece(repeat('x', 216)), piece(repeat('x', 216)), NOTHING_AT_END}},
        {"ShortRestWithoutLineEnd",
         repeat('x', 250),
         217,
         {piece(repeat('x', 216)), last_piece(repeat('x', 34)), NOTHING_AT_END}},
        // The smallest limits: a CR LF delivers one byte, so it fits where
        // the CR alone would have.
        {"LimitTwoCrLf", "a\r\n\r\n", 2, {piece("a"), piece("\n"), piece("\n"), NOTHING_AT_END}},
        {"LimitTwoLoneCr", "\r\r\n", 2, {piece("\r"), piece("\n"), NOTHING_AT_END}},
        {"LimitThreeCrLfAtLimit",
         "ab\r\nc\r\n",
         3,
         {piece("ab"), piece("\n"), piece("c\n"), NOTHING_AT_END}},
        {"LimitThreeCrBeforeLimit",
         "a\r\nb\rc\n",
         3,
         {piece("a\n"), piece("b\r"), piece("c\n"), NOTHING_AT_END}},
        {"LimitThreeSubAtEnd", "ab\x1a", 3, {piece("ab"), NOTHING_AT_END}},
    };
    return cases;
}

TEST(TextStreamTest, TranslationAndLineReads) {
    for (const auto& c : stream_cases()) {
        for (std::size_t block_size : BLOCK_SIZES) {
            SCOPED_TRACE(testing::Message()
                         << c.name << " input " << quoted_bytes(c.input) << " limit " << c.limit
                         << " block size " << block_size);
            StringSource source(c.input);
            auto stream = std::make_unique<TextStream>();
            stream->open_source(source, block_size);
            ASSERT_TRUE(stream->is_open());
            EXPECT_FALSE(stream->at_end());
            bool overrun = false;
            EXPECT_EQ(read_all(*stream, c.limit, c.expected.size(), overrun), c.expected);
            EXPECT_FALSE(overrun) << "a read wrote beyond its limit or left no NUL";
        }
    }
}

// A CR LF pair split by a block end in every possible place, and a CR or a
// 0x1A as a block's last byte.
TEST(TextStreamTest, ResultDoesNotDependOnBlockEnds) {
    const std::string input = "ab\r\ncd\r\r\n\r\x1a\r\nef\x1a\n\r\n\x1a";
    const std::vector<PieceRecord> expected = {piece("ab\n"),     piece("cd\r\n"),
                                               piece("\r\x1a\n"), piece("ef\x1a\n"),
                                               piece("\n"),       NOTHING_AT_END};
    for (std::size_t block_size = 1; block_size <= input.size() + 1; ++block_size) {
        SCOPED_TRACE(testing::Message() << "block size " << block_size);
        StringSource source(input);
        auto stream = std::make_unique<TextStream>();
        stream->open_source(source, block_size);
        bool overrun = false;
        EXPECT_EQ(read_all(*stream, 219, expected.size(), overrun), expected);
        EXPECT_FALSE(overrun);
    }
}

TEST(TextStreamTest, BlockSizeBoundsTheSourceReads) {
    StringSource source(repeat('x', 100) + "\n");
    auto stream = std::make_unique<TextStream>();
    stream->open_source(source, 7);
    bool overrun = false;
    EXPECT_EQ(read_recorded(*stream, 219, overrun), piece(repeat('x', 100) + "\n"));
    EXPECT_EQ(source.reads(), (101u + 6) / 7);  // one pass, never more than a block at a time
}

struct FailureCase {
    const char* name;
    std::string input;
    std::size_t fail_at;  // bytes the source hands out before it fails
    std::vector<PieceRecord> expected;
};

PieceRecord failed_with(std::string bytes) { return {true, std::move(bytes), false, true}; }
const PieceRecord NOTHING_FAILED{false, "", false, true};

TEST(TextStreamTest, ReadFailureKeepsStoredBytesAndStoresNothingLater) {
    const std::vector<FailureCase> cases = {
        {"FailsAtOnce", "ab\n", 0, {NOTHING_FAILED, NOTHING_FAILED}},
        {"FailsInsideLine", "abcdef\n", 3, {failed_with("abc"), NOTHING_FAILED, NOTHING_FAILED}},
        {"FailsAfterLine", "ab\ncd\n", 3, {piece("ab\n"), NOTHING_FAILED, NOTHING_FAILED}},
        {"FailsAfterCr", "ab\r\n", 3, {failed_with("ab"), NOTHING_FAILED}},
        // A CR or 0x1A waits for the byte after it; the failure comes first.
        {"FailsAfterSub", "ab\x1a", 3, {failed_with("ab"), NOTHING_FAILED}},
        {"FailsAfterSubInsideLine",
         "a\x1a"
         "b\n",
         2,
         {failed_with("a"), NOTHING_FAILED}},
        {"FailsBeforeLastByte", "ab\n\x1a", 3, {piece("ab\n"), NOTHING_FAILED}},
    };
    for (const auto& c : cases) {
        for (std::size_t block_size : BLOCK_SIZES) {
            SCOPED_TRACE(testing::Message() << c.name << " block size " << block_size);
            StringSource source(c.input, c.fail_at);
            auto stream = std::make_unique<TextStream>();
            stream->open_source(source, block_size);
            bool overrun = false;
            EXPECT_EQ(read_all(*stream, 219, c.expected.size(), overrun), c.expected);
            EXPECT_FALSE(overrun);
        }
    }
}

// --- Files: the open, its lock and its descriptor -------------------------

class TextStreamFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/errtxt-stream-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        path_ = directory_ + "/ERROR.TXT";
        write_file(path_, "100 Printer out of paper\r\n---------\r\n");
    }
    void TearDown() override {
        unlink(path_.c_str());
        for (const char* name : {"/FIFO.TXT", "/ZERO.TXT", "/LINK.TXT"})
            unlink((directory_ + name).c_str());
        rmdir(directory_.c_str());
    }

    static void write_file(const std::string& path, const std::string& contents) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, contents.data(), contents.size()),
                  static_cast<ssize_t>(contents.size()));
        ::close(fd);
    }

    // Asks for a whole-file lock of `type` on `fd` without waiting; answers errno or 0.
    static int try_ofd_lock(int fd, short type) {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
    }

    static int open_descriptor_count() {
        int count = 0;
        DIR* fds = opendir("/proc/self/fd");
        while (readdir(fds) != nullptr) ++count;
        closedir(fds);
        return count;
    }

    std::string directory_;
    std::string path_;
};

TEST_F(TextStreamFileTest, ReadsTheFileAtEveryBlockSize) {
    for (std::size_t block_size : BLOCK_SIZES) {
        SCOPED_TRACE(testing::Message() << "block size " << block_size);
        auto stream = std::make_unique<TextStream>();
        ASSERT_EQ(stream->open(path_.c_str(), block_size), 0);
        bool overrun = false;
        EXPECT_EQ(read_all(*stream, 219, 3, overrun),
                  (std::vector<PieceRecord>{piece("100 Printer out of paper\n"),
                                            piece("---------\n"), NOTHING_AT_END}));
        EXPECT_FALSE(overrun);
    }
}

TEST_F(TextStreamFileTest, DescriptorIsCloseOnExecAndReadOnly) {
    auto stream = std::make_unique<TextStream>();
    ASSERT_EQ(stream->open(path_.c_str()), 0);
    ASSERT_GE(stream->descriptor(), 0);
    EXPECT_TRUE(fcntl(stream->descriptor(), F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(fcntl(stream->descriptor(), F_GETFL) & O_ACCMODE, O_RDONLY);
    stream->close();
    EXPECT_FALSE(stream->is_open());
    EXPECT_EQ(stream->descriptor(), -1);
    stream->close();  // closing a closed stream does nothing
    EXPECT_FALSE(stream->is_open());
}

TEST_F(TextStreamFileTest, FailedOpensLeaveTheStreamClosed) {
    const std::string missing = directory_ + "/MISSING.TXT";
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {{missing, ENOENT}, {directory_, EISDIR}};
    int before = open_descriptor_count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto stream = std::make_unique<TextStream>();
        EXPECT_EQ(stream->open(c.path.c_str()), c.error);
        EXPECT_FALSE(stream->is_open());
        EXPECT_EQ(stream->descriptor(), -1);
    }
    EXPECT_EQ(open_descriptor_count(), before);
    EXPECT_NE(access(missing.c_str(), F_OK), 0) << "the open created the file";
}

// Only a regular file opens, and the open never waits: a FIFO without a
// writer would block a plain open forever, and /dev/zero would never end.
// An alarm ends the test process should an open block after all.
TEST_F(TextStreamFileTest, AnythingButARegularFileIsRefusedWithoutBlocking) {
    const std::string fifo = directory_ + "/FIFO.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string to_zero = directory_ + "/ZERO.TXT";
    ASSERT_EQ(symlink("/dev/zero", to_zero.c_str()), 0);
    const std::string to_file = directory_ + "/LINK.TXT";
    ASSERT_EQ(symlink(path_.c_str(), to_file.c_str()), 0);
    struct Case {
        std::string path;
        int error;
    };
    const Case cases[] = {{fifo, TEXT_STREAM_NOT_REGULAR_FILE},
                          {"/dev/zero", TEXT_STREAM_NOT_REGULAR_FILE},
                          {to_zero, TEXT_STREAM_NOT_REGULAR_FILE},
                          {directory_, EISDIR},
                          {to_file, 0}};
    const int before = open_descriptor_count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto stream = std::make_unique<TextStream>();
        alarm(10);
        const int error = stream->open(c.path.c_str());
        alarm(0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(stream->is_open(), c.error == 0);
        if (c.error == 0) {
            // The descriptor blocks as usual again.
            EXPECT_EQ(fcntl(stream->descriptor(), F_GETFL) & O_NONBLOCK, 0);
            bool overrun = false;
            EXPECT_EQ(read_recorded(*stream, 219, overrun), piece("100 Printer out of paper\n"));
        }
    }
    EXPECT_EQ(open_descriptor_count(), before);
    EXPECT_NE(TEXT_STREAM_NOT_REGULAR_FILE, 0);
    EXPECT_NE(TEXT_STREAM_NOT_REGULAR_FILE, EISDIR);
    EXPECT_NE(TEXT_STREAM_NOT_REGULAR_FILE, EAGAIN);
}

TEST_F(TextStreamFileTest, WriteLockOnAnotherDescriptorMakesTheOpenFail) {
    int writer = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(try_ofd_lock(writer, F_WRLCK), 0);
    int before = open_descriptor_count();

    auto stream = std::make_unique<TextStream>();
    EXPECT_EQ(stream->open(path_.c_str()), EAGAIN);
    EXPECT_FALSE(stream->is_open());
    EXPECT_EQ(open_descriptor_count(), before) << "the refused descriptor was not closed";

    ::close(writer);  // the writer is gone: the open succeeds now
    EXPECT_EQ(stream->open(path_.c_str()), 0);
}

TEST_F(TextStreamFileTest, WriteLockOfAnotherProcessMakesTheOpenFail) {
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A plain process-owned write lock, as any writer would take it.
        int fd = ::open(path_.c_str(), O_RDWR);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        char status = (fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0) ? 'y' : 'n';
        if (write(ready[1], &status, 1) != 1) _exit(1);
        char ignored;
        if (read(done[0], &ignored, 1) < 0) _exit(1);
        _exit(0);
    }
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    ASSERT_EQ(status, 'y');

    auto stream = std::make_unique<TextStream>();
    EXPECT_EQ(stream->open(path_.c_str()), EAGAIN);
    EXPECT_FALSE(stream->is_open());

    ASSERT_EQ(write(done[1], "x", 1), 1);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_EQ(stream->open(path_.c_str()), 0);
}

TEST_F(TextStreamFileTest, ReadersDoNotDisturbEachOther) {
    auto first = std::make_unique<TextStream>();
    auto second = std::make_unique<TextStream>();
    ASSERT_EQ(first->open(path_.c_str(), 3), 0);
    bool overrun = false;
    EXPECT_EQ(read_recorded(*first, 219, overrun), piece("100 Printer out of paper\n"));
    ASSERT_EQ(second->open(path_.c_str(), 5), 0);
    EXPECT_EQ(read_recorded(*second, 219, overrun), piece("100 Printer out of paper\n"));
    EXPECT_EQ(read_recorded(*first, 219, overrun), piece("---------\n"));
    EXPECT_EQ(read_recorded(*second, 219, overrun), piece("---------\n"));

    int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(try_ofd_lock(reader, F_RDLCK), 0) << "another reader's shared lock was refused";
    ::close(reader);
    EXPECT_FALSE(overrun);
}

TEST_F(TextStreamFileTest, WriterIsRefusedWhileTheStreamIsOpen) {
    auto stream = std::make_unique<TextStream>();
    ASSERT_EQ(stream->open(path_.c_str()), 0);
    int writer = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(try_ofd_lock(writer, F_WRLCK), EAGAIN);
    stream->close();
    EXPECT_EQ(try_ofd_lock(writer, F_WRLCK), 0) << "close did not release the lock";
    ::close(writer);
}

TEST_F(TextStreamFileTest, ReopeningClosesTheFormerFile) {
    auto stream = std::make_unique<TextStream>();
    ASSERT_EQ(stream->open(path_.c_str()), 0);
    int before = open_descriptor_count();
    bool overrun = false;
    read_recorded(*stream, 219, overrun);
    read_recorded(*stream, 219, overrun);
    read_recorded(*stream, 219, overrun);
    ASSERT_TRUE(stream->at_end());

    ASSERT_EQ(stream->open(path_.c_str()), 0);
    EXPECT_EQ(open_descriptor_count(), before);
    EXPECT_FALSE(stream->at_end());
    EXPECT_EQ(read_recorded(*stream, 219, overrun), piece("100 Printer out of paper\n"));

    StringSource source("x\n");
    stream->open_source(source);  // a source in place of the file closes the file
    EXPECT_EQ(stream->descriptor(), -1);
    EXPECT_EQ(open_descriptor_count(), before - 1);
    EXPECT_EQ(read_recorded(*stream, 219, overrun), piece("x\n"));
}

}  // namespace
