#include "tools/piece_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "lookup/entry_lookup.h"
#include "tools/work_counter.h"

long MemorySource::read(char* buffer, std::size_t capacity) {
    const std::size_t count = std::min(capacity, bytes_.size() - offset_);
    if (count == 0) return 0;  // empty bytes may have no storage at all
    std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    tool_work().bytes_read += count;
    return static_cast<long>(count);
}

PieceReader::PieceReader(std::string_view file_bytes)
    : source_(file_bytes), stream_(std::make_unique<TextStream>()), file_bytes_(file_bytes) {
    stream_->open_source(source_);
}

PieceReader::PieceReader(std::string_view file_bytes, std::size_t offset, int line)
    : source_(file_bytes.substr(offset)),
      stream_(std::make_unique<TextStream>()),
      file_bytes_(file_bytes),
      offset_(offset),
      line_(line) {
    // A short walk: a small block saves copying (the result does not depend on it).
    stream_->open_source(source_, SHORT_WALK_BLOCK_SIZE);
}

Piece whole_line_piece(std::string_view text, bool has_end, int line, std::size_t limit) {
    Piece piece;
    piece.data = text.data();
    piece.size = static_cast<std::uint16_t>(text.size());
    piece.limit = static_cast<std::uint16_t>(limit);
    piece.line = line;
    piece.column = 0;
    piece.has_line_end = has_end;
    piece.at_end = !has_end;
    const void* nul = std::memchr(text.data(), '\0', text.size());
    piece.length = static_cast<std::uint16_t>(
        nul == nullptr ? piece.stored() : static_cast<const char*>(nul) - text.data());
    return piece;
}

void PieceReader::restart(std::size_t offset, int line, std::size_t column) {
    stream_->close();
    source_ = MemorySource(file_bytes_.substr(offset));
    stream_->open_source(source_, SHORT_WALK_BLOCK_SIZE);
    offset_ = offset;
    line_ = line;
    column_ = column;
}

bool PieceReader::read(std::size_t limit, Piece& piece) {
    if (limit < 2 || limit > LINE_BUFFER_SIZE)
        throw std::invalid_argument("read limit out of range");

    // The stream's position tells how many raw bytes the read took; the
    // bytes it stored are those, with the LF alone standing for a CR LF
    // that ends them, and without the file's last byte when that is a
    // 0x1A, which the stream drops. A piece may hold NUL bytes, so the NUL
    // the read stores behind its bytes could not tell where they end.
    char stored_bytes[LINE_BUFFER_SIZE];
    const std::uint64_t before = stream_->position();
    stream_->read_piece(stored_bytes, limit);
    const auto taken = static_cast<std::size_t>(stream_->position() - before);
    if (taken > file_bytes_.size() - offset_)
        throw std::logic_error("the stream took bytes beyond the file");
    const std::string_view raw = file_bytes_.substr(offset_, taken);
    std::size_t stored = taken;
    if (raw.ends_with("\r\n")) --stored;
    if (taken > 0 && offset_ + taken == file_bytes_.size() && raw.back() == '\x1a') --stored;
    if (stored >= limit || (stored > 0 && stored_bytes[stored] != '\0'))
        throw std::logic_error("the stream stored other bytes than it took");
    tool_work().bytes_compared += stored + 1;
    tool_work().pieces_read += 1;

    const bool line_end = stored > 0 && stored_bytes[stored - 1] == '\n';
    const std::size_t content = stored - (line_end ? 1 : 0);
    if (content > 0 && std::memcmp(stored_bytes, file_bytes_.data() + offset_, content) != 0)
        throw std::logic_error("the stream delivered bytes that are not the file's");
    // The bytes before the first NUL, the LF included when there is none.
    const void* nul = std::memchr(stored_bytes, '\0', stored);
    const std::size_t before_nul =
        nul == nullptr ? stored
                       : static_cast<std::size_t>(static_cast<const char*>(nul) - stored_bytes);

    piece.data = file_bytes_.data() + offset_;
    piece.size = static_cast<std::uint16_t>(content);
    piece.limit = static_cast<std::uint16_t>(limit);
    piece.line = line_;
    piece.column = column_;
    piece.has_line_end = line_end;
    piece.length = static_cast<std::uint16_t>(before_nul);
    piece.at_end = stream_->at_end();

    offset_ += taken;
    if (line_end) {
        ++line_;
        column_ = 0;
    } else {
        column_ += stored;
    }
    return stored > 0;
}
