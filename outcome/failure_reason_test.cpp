// The reason given for each errno value that a file's open or read answers.
#include "outcome/failure_reason.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "lookup/text_stream.h"

namespace {

TEST(FailureReason, OwnTextsAndTheSystemsForTheRest) {
    struct Case {
        int error;
        std::string reason;
    };
    const Case cases[] = {
        {EAGAIN, "the file is locked for writing by another process"},
        {TEXT_STREAM_NOT_REGULAR_FILE, "not a regular file"},
        {ENOENT, std::strerror(ENOENT)},
        {EACCES, std::strerror(EACCES)},
        {EISDIR, std::strerror(EISDIR)},
        {EIO, std::strerror(EIO)},
    };
    for (const Case& c : cases) EXPECT_EQ(failure_reason(c.error), c.reason) << "errno " << c.error;
}

// The reason the stream's own open gives when a writer holds the file's
// lock: the text names the lock, not the system's "try again".
TEST(FailureReason, OfTheStreamsOpenUnderAWritersLock) {
    char path[] = "/tmp/errtxt-reason-XXXXXX";
    const int writer = mkstemp(path);
    ASSERT_GE(writer, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(writer, F_OFD_SETLK, &lock), 0);

    TextStream stream;
    const int error = stream.open(path);
    EXPECT_EQ(failure_reason(error), "the file is locked for writing by another process");
    close(writer);
    unlink(path);
}

}  // namespace
