// The reader's results and the reason each gives.
#include "outcome/read_result.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "outcome/failure_reason.h"

namespace {

TEST(ReadResult, OnlyAReadIsOk) {
    EXPECT_TRUE(ReadResult::read().ok());
    EXPECT_TRUE(ReadResult{}.ok());
    EXPECT_FALSE(ReadResult::system_error(ENOENT).ok());
    EXPECT_FALSE(ReadResult::device().ok());
    EXPECT_FALSE(ReadResult::too_many_lines().ok());
    // The reader's own refusals are told apart from every errno value.
    EXPECT_NE(ReadResult::device(), ReadResult::too_many_lines());
    EXPECT_EQ(ReadResult::system_error(EIO).error, EIO);
    EXPECT_EQ(ReadResult::device().error, 0);
}

TEST(ReadResult, ReasonOfEachFailure) {
    struct Case {
        const char* name;
        ReadResult result;
        std::string reason;
    };
    const Case cases[] = {
        {"read", ReadResult::read(), ""},
        {"device", ReadResult::device(), "a device, not a text file: a device may never end"},
        {"too many lines", ReadResult::too_many_lines(),
         "more than 2147483647 lines, more than check and list number"},
        {"beyond the limit", ReadResult::system_error(EFBIG),
         "larger than the limit of 4096 bytes, which --max-size or ERRTXT_MAX_FILE_SIZE sets"},
        {"no memory", ReadResult::system_error(ENOMEM), "not enough memory to analyse the file"},
        {"locked", ReadResult::system_error(EAGAIN), failure_reason(EAGAIN)},
        {"missing", ReadResult::system_error(ENOENT), std::strerror(ENOENT)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_failure_reason(c.result, 4096, 2147483647), c.reason) << c.name;
}

}  // namespace
