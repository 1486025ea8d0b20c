// A plain model of the text stream and of the lookup, written straight from
// the rules a byte at a time. The property test and the fuzz targets hold
// the real ones against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The model of the stream: one delivered byte at a time, looking at the raw
// bytes only as far as the translation needs.
class ModelStream {
public:
    ModelStream(std::string raw, std::optional<std::size_t> fail_at)
        : raw_(std::move(raw)), fail_at_(fail_at) {}

    void read_piece(char* buffer, std::size_t limit) {
        if (failed_) return;  // after a failure every read stores nothing
        std::size_t taken = 0;
        while (taken < limit - 1) {
            char c = 0;
            Look look = next(c);
            if (look == Look::FAILURE) {
                failed_ = true;
                if (taken > 0) buffer[taken] = '\0';
                return;
            }
            if (look == Look::END) {
                if (taken > 0) buffer[taken] = '\0';
                at_end_ = true;
                return;
            }
            buffer[taken++] = c;
            if (c == '\n') break;
        }
        buffer[taken] = '\0';
    }
    bool at_end() const { return at_end_; }
    bool failed() const { return failed_; }
    std::size_t position() const { return position_; }  // raw bytes passed

private:
    enum class Look { BYTE, END, FAILURE };

    // What is at raw position `at`: a byte, the end of the file, or a read
    // failure (the source fails once it has handed out fail_at bytes).
    Look look(std::size_t at) const {
        if (fail_at_ && at >= *fail_at_) return Look::FAILURE;
        if (at >= raw_.size()) return fail_at_ ? Look::FAILURE : Look::END;
        return Look::BYTE;
    }

    Look next(char& c) {
        Look here = look(position_);
        if (here != Look::BYTE) return here;
        char byte = raw_[position_];
        if (byte == '\r' || byte == '\x1a') {
            Look after = look(position_ + 1);
            if (after == Look::FAILURE) return Look::FAILURE;
            if (byte == '\r' && after == Look::BYTE && raw_[position_ + 1] == '\n') {
                position_ += 2;  // CR LF is one LF
                c = '\n';
                return Look::BYTE;
            }
            if (byte == '\x1a' && after == Look::END) return Look::END;  // the file ends before it
        }
        ++position_;
        c = byte;
        return Look::BYTE;
    }

    std::string raw_;
    std::optional<std::size_t> fail_at_;
    std::size_t position_ = 0;
    bool at_end_ = false;
    bool failed_ = false;
};

inline std::size_t model_length(const char* bytes) {
    std::size_t length = 0;
    while (bytes[length] != '\0') ++length;
    return length;
}

// The model of the lookup, step by step.
inline bool model_lookup(const char* key, ModelStream& stream, char* lineBuffer, char* textBuffer,
                         std::int32_t& textLength) {
    textLength = 0;
    for (std::size_t i = 0; i < 5000; ++i) textBuffer[i] = 0;
    for (;;) {
        for (std::size_t i = 0; i < 219; ++i) lineBuffer[i] = 0;
        stream.read_piece(lineBuffer, 219);
        if (stream.at_end() || stream.failed()) return false;
        std::size_t n = model_length(key);
        bool match = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (lineBuffer[i] != key[i]) {
                match = false;
                break;
            }
        }
        if (match) break;
    }
    std::size_t length = model_length(lineBuffer);
    for (std::size_t i = 0; i <= length; ++i)
        textBuffer[textLength + static_cast<std::int32_t>(i)] = lineBuffer[i];
    textLength += static_cast<std::int32_t>(length);
    for (;;) {
        for (std::size_t i = 0; i < 219; ++i) lineBuffer[i] = 0;
        stream.read_piece(lineBuffer, 217);
        if (stream.at_end() || stream.failed()) break;
        bool separator = true;
        for (std::size_t i = 0; i < 9; ++i)
            if (lineBuffer[i] != '-') separator = false;
        if (separator) break;
        if (textLength > 4781) break;
        length = model_length(lineBuffer);
        if (length < 2) {
            textBuffer[textLength] = '\r';
            textBuffer[textLength + 1] = '\n';
            textBuffer[textLength + 2] = '\0';
            textLength += 2;
        } else {
            for (std::size_t i = 0; i <= length; ++i)
                textBuffer[textLength + static_cast<std::int32_t>(i)] = lineBuffer[i];
            textLength += static_cast<std::int32_t>(length);
        }
    }
    return true;
}
