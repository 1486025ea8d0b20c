// The base protocol of the Language Server Protocol: each message is a
// header of "Name: value" lines ended by an empty line, of which
// Content-Length gives the size in bytes of the JSON body that follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lsp {

// A frame taken from the input: a whole body, or a part of the input that
// was no frame and was passed over.
struct Frame {
    enum class Kind {
        BODY,       // `body` holds the message's bytes
        MALFORMED,  // a header without a valid Content-Length: passed over
        TOO_LARGE,  // a body of more than the reader's limit: its bytes are passed over
    };
    Kind kind = Kind::BODY;
    std::string body;
};

// Cuts the bytes read from a client into frames, however the reads split
// them: a frame may come in many reads, and one read may hold many frames.
// Holds at most one header of MAX_HEADER_SIZE bytes and one body of at most
// `max_body` bytes; a larger body is counted off as it arrives, never held.
class FrameReader {
public:
    static constexpr std::size_t MAX_HEADER_SIZE = 8192;

    explicit FrameReader(std::size_t max_body) : max_body_(max_body) {}

    // Appends bytes read from the client.
    void feed(std::string_view bytes);

    // Takes the next frame; false when the bytes fed so far end inside one.
    // A header that holds no valid Content-Length, or that runs past
    // MAX_HEADER_SIZE without its empty line, gives one MALFORMED frame and
    // the reader looks for the next header from the next line on. Lines
    // without a colon before a header are passed over.
    bool next(Frame& frame);

    // True while bytes of an unfinished frame are held (or counted off).
    bool in_frame() const { return buffer_.size() > start_ || skipping_ > 0 || passing_line_; }

private:
    void compact();

    std::size_t max_body_;
    std::string buffer_;
    std::size_t start_ = 0;       // where the unread bytes begin in buffer_
    std::uint64_t skipping_ = 0;  // bytes of a body too large still to pass over
    bool passing_line_ = false;   // the rest of a line too long for a header is passed over
};

// The frame for a body: "Content-Length: N\r\n\r\n" and the body.
std::string framed(std::string_view body);

}  // namespace lsp
