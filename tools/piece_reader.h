// Reads an error text file's bytes as the lookup reads them: through the
// text stream, one line piece at a time, at a limit the caller chooses.
//
// The author tools compute every finding from these pieces and from
// lookup_entry itself, so that what they say a viewport shows cannot drift
// from what it shows.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "lookup/text_stream.h"

// A byte source over bytes in memory: every walk of a file reads the same
// snapshot of it. It never fails.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    long read(char* buffer, std::size_t capacity) override;

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

// One read of the text stream.
struct Piece {
    std::size_t limit = 0;    // the limit it was read with
    int line = 0;             // 1-based line of the file in which it begins
    std::size_t column = 0;   // 0-based byte of that line at which it begins
    std::string bytes;        // every byte the read stored, NULs included, without the NUL behind them
    std::size_t length = 0;   // bytes before the first NUL: what the lookup takes of the piece
    bool at_end = false;      // the read set the end-of-file indicator: the lookup uses none of it

    bool ends_line() const { return !bytes.empty() && bytes.back() == '\n'; }
};

// Walks a file's pieces from its start. The bytes must outlive the reader.
class PieceReader {
public:
    explicit PieceReader(std::string_view file_bytes);

    // Reads the next piece with `limit` (2 to LINE_BUFFER_SIZE) into `piece`.
    // Returns false when the read stored nothing: the file had nothing left
    // (piece.at_end is then set and piece.bytes empty).
    bool read(std::size_t limit, Piece& piece);

private:
    MemorySource zero_source_;
    MemorySource mark_source_;
    // Two streams over the same bytes, read in step into buffers prefilled
    // differently (see read()). Each holds a 64 KiB block, hence the heap.
    std::unique_ptr<TextStream> zero_stream_;
    std::unique_ptr<TextStream> mark_stream_;
    int line_ = 1;
    std::size_t column_ = 0;
};
