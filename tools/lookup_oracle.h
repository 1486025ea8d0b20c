// The lookup as the oracle of the analysis, for the property test and the
// tools fuzz target: lookup_entry run on the same bytes through the text
// stream, and every answer of the analysis held against it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "lookup/entry_lookup.h"
#include "lookup/text_stream.h"
#include "tools/file_model.h"
#include "tools/key_finds.h"

// Hands out the bytes in reads of at most `chunk` bytes (0: as many as asked
// for), so that the stream's blocks fall anywhere in its lines.
class ChunkedBytes : public ByteSource {
public:
    ChunkedBytes(std::string_view bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}

    long read(char* buffer, std::size_t capacity) override {
        std::size_t count = std::min(capacity, bytes_.size() - position_);
        if (chunk_ > 0) count = std::min(count, chunk_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<long>(count);
    }

private:
    std::string_view bytes_;
    std::size_t chunk_;
    std::size_t position_ = 0;
};

struct OracleAnswer {
    bool found = false;
    std::string text;
};

// What lookup_entry answers for `key` (at most MAX_KEY_LENGTH bytes, no NUL)
// on `bytes`, read through a stream of `block_size` in reads of `chunk`.
inline OracleAnswer lookup_on(std::string_view bytes, std::string_view key,
                              std::size_t block_size = TEXT_STREAM_BLOCK_SIZE,
                              std::size_t chunk = 0) {
    static LineBuffer line_buffer;
    static TextBuffer text_buffer;
    const auto stream = std::make_unique<TextStream>();
    char entry_key[ENTRY_KEY_SIZE] = {};
    std::memcpy(entry_key, key.data(), std::min(key.size(), MAX_KEY_LENGTH));
    ChunkedBytes source(bytes, chunk);
    stream->open_source(source, block_size);
    std::int32_t length = 0;
    OracleAnswer answer;
    answer.found = lookup_entry(entry_key, *stream, line_buffer, text_buffer, length);
    answer.text.assign(text_buffer, static_cast<std::size_t>(length));
    stream->close();
    return answer;
}

// Empty when the analysis answers for `key` what the oracle answered, else
// what differs. The key must have been asked for and resolved.
inline std::string disagreement(const FileModel& model, const KeyFinds& keys, std::string_view key,
                                const OracleAnswer& oracle) {
    const LookupAnswer answer = keys.answer(key);
    if (answer.found != oracle.found)
        return oracle.found ? "the lookup finds the key, the analysis does not"
                            : "the analysis finds the key, the lookup does not";
    if (!answer.found) return "";
    const Piece first = model.piece(answer.line, answer.column, SEARCH_READ_LIMIT);
    const std::string_view compared = first.content().substr(0, first.length);
    if (first.at_end || !compared.starts_with(key))
        return "the piece found does not begin with the key";
    const std::string walked = model.text_bytes_from(answer.line, answer.column);
    if (walked != oracle.text) return "the text walked piece by piece is not the lookup's";
    if (answer.text.length != oracle.text.size())
        return "the text's length is not the lookup's: " + std::to_string(answer.text.length) +
               " for " + std::to_string(oracle.text.size());
    // How the text ends: cut when it fills past the limit, and the last
    // piece kept ends the text's bytes.
    if (answer.text.end == TextEnd::SIZE_LIMIT &&
        oracle.text.size() <= static_cast<std::size_t>(TEXT_FILL_LIMIT))
        return "a text within the fill limit is called cut at it";
    if (answer.text.last_line < answer.line || answer.text.last_line > model.line_count())
        return "the text's last line is not a line of it";
    return "";
}
