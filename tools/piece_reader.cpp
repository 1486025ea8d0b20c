#include "tools/piece_reader.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "lookup/entry_lookup.h"
#include "tools/work_counter.h"

long MemorySource::read(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, bytes_.size() - offset_);
    if (count == 0) return 0;   // empty bytes may have no storage at all
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    tool_work().bytes_read += count;
    return static_cast<long>(count);
}

PieceReader::PieceReader(std::string_view file_bytes)
    : zero_source_(file_bytes),
      mark_source_(file_bytes),
      zero_stream_(std::make_unique<TextStream>()),
      mark_stream_(std::make_unique<TextStream>()),
      file_bytes_(file_bytes) {
    zero_stream_->open_source(zero_source_);
    mark_stream_->open_source(mark_source_);
}

PieceReader::PieceReader(std::string_view file_bytes, std::size_t offset, int line)
    : zero_source_(file_bytes.substr(offset)),
      mark_source_(file_bytes.substr(offset)),
      zero_stream_(std::make_unique<TextStream>()),
      mark_stream_(std::make_unique<TextStream>()),
      file_bytes_(file_bytes),
      offset_(offset),
      line_(line) {
    // A short walk: a small block saves copying (the result does not depend on it).
    zero_stream_->open_source(zero_source_, SHORT_WALK_BLOCK_SIZE);
    mark_stream_->open_source(mark_source_, SHORT_WALK_BLOCK_SIZE);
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

    const std::size_t written =
        static_cast<std::size_t>(std::mismatch(zeros, zeros + limit, marks).first - zeros);
    // `written` counts the stored bytes and their NUL; 0 means nothing stored.
    const std::size_t stored = written == 0 ? 0 : written - 1;
    tool_work().pieces_read += 1;
    tool_work().bytes_compared += written;

    const bool line_end = stored > 0 && zeros[stored - 1] == '\n';
    const std::size_t content = stored - (line_end ? 1 : 0);
    if (content > file_bytes_.size() - offset_ ||
        (content > 0 && std::memcmp(zeros, file_bytes_.data() + offset_, content) != 0))
        throw std::logic_error("the stream delivered bytes that are not the file's");

    piece.content = file_bytes_.substr(offset_, content);
    piece.limit = static_cast<std::uint16_t>(limit);
    piece.line = line_;
    piece.column = column_;
    piece.has_line_end = line_end;
    piece.length = static_cast<std::uint16_t>(strnlen(zeros, stored));
    piece.at_end = zero_stream_->at_end();

    offset_ += content;
    if (line_end) {
        // The LF stands for the file's LF or CR LF.
        offset_ += offset_ < file_bytes_.size() && file_bytes_[offset_] == '\r' ? 2 : 1;
        ++line_;
        column_ = 0;
    } else {
        column_ += stored;
    }
    return stored > 0;
}
