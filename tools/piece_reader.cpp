#include "tools/piece_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "lookup/entry_lookup.h"

long MemorySource::read(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, bytes_.size() - offset_);
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<long>(count);
}

PieceReader::PieceReader(std::string_view file_bytes)
    : zero_source_(file_bytes),
      mark_source_(file_bytes),
      zero_stream_(std::make_unique<TextStream>()),
      mark_stream_(std::make_unique<TextStream>()) {
    zero_stream_->open_source(zero_source_);
    mark_stream_->open_source(mark_source_);
}

bool PieceReader::read(std::size_t limit, Piece& piece) {
    if (limit < 2 || limit > LINE_BUFFER_SIZE) throw std::invalid_argument("read limit out of range");

    // A piece may hold NUL bytes, so the NUL that a read stores behind its
    // bytes does not show where they end. The same read into a buffer of
    // zeros and into one of 0xFF bytes tells: the reads write the same
    // positions with the same bytes, and the first position where the two
    // buffers differ is the first one neither read wrote.
    char zeros[LINE_BUFFER_SIZE];
    char marks[LINE_BUFFER_SIZE];
    std::memset(zeros, 0, limit);
    std::memset(marks, 0xFF, limit);
    zero_stream_->read_piece(zeros, limit);
    mark_stream_->read_piece(marks, limit);

    std::size_t written = 0;
    while (written < limit && zeros[written] == marks[written]) ++written;
    // `written` counts the stored bytes and their NUL; 0 means nothing stored.
    const std::size_t stored = written == 0 ? 0 : written - 1;

    piece.limit = limit;
    piece.line = line_;
    piece.column = column_;
    piece.bytes.assign(zeros, stored);
    piece.length = strnlen(zeros, stored);
    piece.at_end = zero_stream_->at_end();

    if (piece.ends_line()) {
        ++line_;
        column_ = 0;
    } else {
        column_ += stored;
    }
    return stored > 0;
}
