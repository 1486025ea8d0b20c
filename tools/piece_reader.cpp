#include "tools/piece_reader.h"

#include <algorithm>
#include <cstdint>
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
    : zero_source_(file_bytes), zero_stream_(std::make_unique<TextStream>()), file_bytes_(file_bytes) {
    zero_stream_->open_source(zero_source_);
}

PieceReader::PieceReader(std::string_view file_bytes, std::size_t offset, int line)
    : zero_source_(file_bytes.substr(offset)),
      zero_stream_(std::make_unique<TextStream>()),
      file_bytes_(file_bytes),
      offset_(offset),
      line_(line) {
    // A short walk: a small block saves copying (the result does not depend on it).
    zero_stream_->open_source(zero_source_, SHORT_WALK_BLOCK_SIZE);
}

void PieceReader::restart(std::size_t offset, int line, std::size_t column) {
    zero_stream_->close();
    zero_source_ = MemorySource(file_bytes_.substr(offset));
    zero_stream_->open_source(zero_source_, SHORT_WALK_BLOCK_SIZE);
    offset_ = offset;
    line_ = line;
    column_ = column;
}

// The read stored its bytes and a NUL into a buffer of zeros, so the bytes
// before the first zero are stored ones. Any byte it stores at that zero's
// place is the file's byte there (within a line the stream delivers the raw
// bytes unchanged) or the LF of a line end, which is no zero. So when the
// stored bytes end with an LF (a read ends at a line end), or the file's
// byte at that place is no NUL, the read stored exactly those bytes; only
// a NUL in the file there leaves it open how many more NULs it stored.
std::size_t PieceReader::stored_of(const char* zeros, std::size_t limit) const {
    const std::size_t before_zero = strnlen(zeros, limit);
    if (before_zero > 0 && zeros[before_zero - 1] == '\n') return before_zero;
    if (before_zero + 1 == limit) return before_zero;   // the most a read stores
    const std::size_t at = offset_ + before_zero;
    if (at >= file_bytes_.size() || file_bytes_[at] != '\0') return before_zero;
    return SIZE_MAX;
}

bool PieceReader::read(std::size_t limit, Piece& piece) {
    if (limit < 2 || limit > LINE_BUFFER_SIZE) throw std::invalid_argument("read limit out of range");

    char zeros[LINE_BUFFER_SIZE];
    std::memset(zeros, 0, limit);
    zero_stream_->read_piece(zeros, limit);
    std::size_t stored = stored_of(zeros, limit);
    // Without a NUL among them, the bytes before the first zero are all the
    // stored ones; else the NUL ends what the lookup takes.
    std::size_t before_nul = stored;
    if (stored == SIZE_MAX) {
        // A piece may hold NUL bytes, so the NUL that a read stores behind
        // its bytes does not show where they end. The same read into a
        // buffer of 0xFF bytes tells: both reads write the same positions
        // with the same bytes, and the first position where the two buffers
        // differ is the first one neither read wrote. The second read is
        // made by a stream that starts where the piece begins, which
        // delivers the same piece (see EntryLookup in entry_analysis.cpp),
        // over the bytes the piece can reach: up to its line's LF, and never
        // beyond the byte after the last it can store, which it looks at to
        // tell a CR LF. A byte past those changes nothing the read stores.
        char marks[LINE_BUFFER_SIZE];
        std::memset(marks, 0xFF, limit);
        if (!mark_stream_) mark_stream_ = std::make_unique<TextStream>();
        std::string_view reach = file_bytes_.substr(offset_, limit + 1);
        if (const void* lf = std::memchr(reach.data(), '\n', reach.size()); lf != nullptr)
            reach = reach.substr(0, static_cast<std::size_t>(static_cast<const char*>(lf) - reach.data()) + 1);
        MemorySource mark_source(reach);
        mark_stream_->open_source(mark_source, SHORT_WALK_BLOCK_SIZE);
        mark_stream_->read_piece(marks, limit);
        mark_stream_->close();
        const std::size_t written =
            static_cast<std::size_t>(std::mismatch(zeros, zeros + limit, marks).first - zeros);
        // `written` counts the stored bytes and their NUL; 0 means nothing stored.
        stored = written == 0 ? 0 : written - 1;
        before_nul = strnlen(zeros, stored);
        tool_work().bytes_compared += written;
    } else {
        tool_work().bytes_compared += stored + 1;
    }
    tool_work().pieces_read += 1;

    const bool line_end = stored > 0 && zeros[stored - 1] == '\n';
    const std::size_t content = stored - (line_end ? 1 : 0);
    if (content > file_bytes_.size() - offset_ ||
        (content > 0 && std::memcmp(zeros, file_bytes_.data() + offset_, content) != 0))
        throw std::logic_error("the stream delivered bytes that are not the file's");

    piece.data = file_bytes_.data() + offset_;
    piece.size = static_cast<std::uint16_t>(content);
    piece.limit = static_cast<std::uint16_t>(limit);
    piece.line = line_;
    piece.column = column_;
    piece.has_line_end = line_end;
    piece.length = static_cast<std::uint16_t>(before_nul);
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
