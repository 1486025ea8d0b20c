// Test helpers for the lookup: an in-memory ByteSource that can be told to
// fail, and a recorder of what one line read stored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lookup/text_stream.h"
#include "test_support/quoted_bytes.h"

// Hands out `data` in reads of at most the capacity asked for. With
// `fail_at` set, it hands out the first fail_at bytes and every read after
// them fails.
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string data, std::optional<std::size_t> fail_at = std::nullopt)
        : data_(std::move(data)), fail_at_(fail_at) {}

    long read(char* buffer, std::size_t capacity) override {
        ++reads_;
        std::size_t end = fail_at_ ? std::min(*fail_at_, data_.size()) : data_.size();
        if (position_ >= end) return fail_at_ ? -1 : 0;
        std::size_t count = std::min(capacity, end - position_);
        std::memcpy(buffer, data_.data() + position_, count);
        position_ += count;
        return static_cast<long>(count);
    }

    std::size_t reads() const { return reads_; }

private:
    std::string data_;
    std::optional<std::size_t> fail_at_;
    std::size_t position_ = 0;
    std::size_t reads_ = 0;
};

// What one read stored and the indicators after it.
struct PieceRecord {
    bool stored = false;  // false: the buffer was left untouched
    std::string bytes;    // the bytes before the NUL that the read wrote
    bool at_end = false;
    bool failed = false;

    bool operator==(const PieceRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PieceRecord& record) {
    if (record.stored) {
        out << quoted_bytes(record.bytes);
    } else {
        out << "nothing";
    }
    return out << (record.at_end ? " eof" : "") << (record.failed ? " error" : "");
}

// Bytes that no test input holds; the recorder fills the buffer with it to
// see what a read wrote.
inline constexpr char UNTOUCHED = '\xee';

// Reads one piece with `limit` from `stream` (a TextStream, or a model with
// the same read_piece, at_end and failed). Returns its record, and sets
// `overrun` when the read wrote beyond limit bytes or left no NUL behind
// what it stored.
template <class Stream>
PieceRecord read_recorded(Stream& stream, std::size_t limit, bool& overrun) {
    constexpr std::size_t SLACK = 16;
    static std::vector<char> buffer;
    buffer.assign(limit + SLACK, UNTOUCHED);
    stream.read_piece(buffer.data(), limit);
    PieceRecord record;
    record.at_end = stream.at_end();
    record.failed = stream.failed();
    const char* first_untouched =
        static_cast<const char*>(std::memchr(buffer.data(), UNTOUCHED, buffer.size()));
    std::size_t written = first_untouched != nullptr
                              ? static_cast<std::size_t>(first_untouched - buffer.data())
                              : buffer.size();
    if (written > limit || std::any_of(buffer.begin() + static_cast<std::ptrdiff_t>(written),
                                       buffer.end(), [](char c) { return c != UNTOUCHED; })) {
        overrun = true;
    }
    if (written > 0) {
        if (buffer[written - 1] != '\0') overrun = true;
        record.stored = true;
        record.bytes.assign(buffer.data(), written - 1);
    }
    return record;
}
