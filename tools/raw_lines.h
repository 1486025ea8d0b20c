// The lines of an error text file as the text stream delivers them, taken
// from the raw bytes: a line ends at an LF, the CR of a CR LF is part of the
// line end, and a 0x1A that is the file's last byte is no byte of any line.
// Within a line the stream passes every byte unchanged, so a line's text is
// the raw bytes before its line end. The analysis takes the file's lines and
// entries from these before it reads it through the stream, and checks that
// the stream's lines begin where these do.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

class RawLines {
public:
    // The lines from `offset`, which must be where a line begins.
    explicit RawLines(std::string_view bytes, std::size_t offset = 0)
        : bytes_(bytes),
          end_(!bytes.empty() && bytes.back() == '\x1a' ? bytes.size() - 1 : bytes.size()),
          offset_(offset) {}

    // The next line's text and whether it has a line end; false after the
    // last line.
    bool next(std::string_view& text, bool& has_end) {
        if (offset_ >= end_) return false;
        const char* begin = bytes_.data() + offset_;
        const void* lf = std::memchr(begin, '\n', end_ - offset_);
        if (lf == nullptr) {
            text = std::string_view(begin, end_ - offset_);
            has_end = false;
            offset_ = end_;
            return true;
        }
        std::size_t size = static_cast<std::size_t>(static_cast<const char*>(lf) - begin);
        offset_ += size + 1;
        if (size > 0 && begin[size - 1] == '\r') --size;  // the CR of a CR LF
        text = std::string_view(begin, size);
        has_end = true;
        return true;
    }

    // Where the next line begins.
    std::size_t offset() const { return offset_; }

private:
    std::string_view bytes_;
    std::size_t end_;
    std::size_t offset_;
};
