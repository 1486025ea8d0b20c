#include "lsp/message_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lsp {
namespace {

// The frames of a stream fed in pieces of `piece` bytes.
std::vector<Frame> frames_of(const std::string& stream, std::size_t piece,
                             std::size_t max_body = 1000) {
    FrameReader reader(max_body);
    std::vector<Frame> frames;
    Frame frame;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        reader.feed(std::string_view(stream).substr(at, piece));
        while (reader.next(frame)) frames.push_back(frame);
    }
    return frames;
}

TEST(MessageFraming, FramesComeWholeHoweverTheReadsSplitThem) {
    const std::string stream = framed("{\"a\":1}") + framed("{\"b\":\"\xC3\xA9\"}") +
                               "content-length: 2\r\nContent-Type: application/json\r\n\r\n{}" +
                               framed("");
    for (std::size_t piece : {1u, 2u, 3u, 7u, 19u, 64u, 1000u}) {
        SCOPED_TRACE(piece);
        const std::vector<Frame> frames = frames_of(stream, piece);
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(frames[0].body, "{\"a\":1}");
        EXPECT_EQ(frames[1].body, "{\"b\":\"\xC3\xA9\"}");
        EXPECT_EQ(frames[2].body, "{}");
        EXPECT_EQ(frames[3].body, "");
        for (const Frame& frame : frames) EXPECT_EQ(frame.kind, Frame::Kind::BODY);
    }
}

TEST(MessageFraming, AnUnfinishedFrameWaitsForTheRest) {
    FrameReader reader(100);
    Frame frame;
    reader.feed("Content-Length: 5\r\n\r\nabc");
    EXPECT_FALSE(reader.next(frame));
    EXPECT_TRUE(reader.in_frame());
    reader.feed("de");
    ASSERT_TRUE(reader.next(frame));
    EXPECT_EQ(frame.body, "abcde");
    EXPECT_FALSE(reader.in_frame());
}

TEST(MessageFraming, HeadersWithoutAValidLengthArePassedOver) {
    struct Case {
        const char* header;
    } cases[] = {
        {"Content-Type: text/plain\r\n\r\n"},  // no length
        {"Content-Length: -3\r\n\r\n"},
        {"Content-Length: 12a\r\n\r\n"},
        {"Content-Length:\r\n\r\n"},
        {"no colon here\r\n\r\n"},
        {"Content-Length: 99999999999999999999\r\n\r\n"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.header);
        const std::vector<Frame> frames = frames_of(bad.header + framed("{}"), 5);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].kind, Frame::Kind::MALFORMED);
        EXPECT_EQ(frames[1].kind, Frame::Kind::BODY);
        EXPECT_EQ(frames[1].body, "{}");
    }
}

TEST(MessageFraming, BareLineFeedsEndAHeaderToo) {
    const std::vector<Frame> frames = frames_of("Content-Length: 2\n\n{}", 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].body, "{}");
}

TEST(MessageFraming, AHeaderThatNeverEndsIsCutAndReadingGoesOn) {
    const std::string endless(FrameReader::MAX_HEADER_SIZE + 10, 'x');
    const std::vector<Frame> frames = frames_of(endless + "\n" + framed("[1]"), 100);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().kind, Frame::Kind::MALFORMED);
    EXPECT_EQ(frames.back().kind, Frame::Kind::BODY);
    EXPECT_EQ(frames.back().body, "[1]");
}

TEST(MessageFraming, ABodyOverTheLimitIsCountedOffNotHeld) {
    const std::string large = framed(std::string(5000, 'a'));
    for (std::size_t piece : {1u, 10u, 4096u, 100000u}) {
        SCOPED_TRACE(piece);
        const std::vector<Frame> frames = frames_of(large + framed("{}"), piece, 100);
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].kind, Frame::Kind::TOO_LARGE);
        EXPECT_EQ(frames[1].kind, Frame::Kind::BODY);
        EXPECT_EQ(frames[1].body, "{}");
    }
}

}  // namespace
}  // namespace lsp
