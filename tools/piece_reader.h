// Reads an error text file's bytes as the lookup reads them: through the
// text stream, one line piece at a time, at a limit the caller chooses.
//
// The author tools compute every finding from these pieces and from
// lookup_entry itself, so that what they say a viewport shows cannot drift
// from what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Block size of streams that read a short stretch of a file (an entry's
// text from its line): a block much larger than the stretch would be copied
// for nothing. The stream's result does not depend on it.
inline constexpr std::size_t SHORT_WALK_BLOCK_SIZE = 1024;

// One read of the text stream. A piece refers to the file's bytes instead
// of holding a copy: within a line the stream delivers every raw byte
// unchanged, so the bytes a read stored before its LF are the raw bytes
// where the piece begins (the reader makes sure of it), and the LF that ends a
// line stands for the file's LF or CR LF.
struct Piece {
    // The stored bytes, NULs included, without the LF that ends a line (at
    // most LINE_BUFFER_SIZE - 1 of them: a pointer and a short count keep
    // a piece small, as the analysis holds one or two for every line).
    std::string_view content() const { return {data, size}; }
    const char* data = nullptr;
    std::size_t column = 0;     // 0-based byte of that line at which it begins
    std::int32_t line = 0;      // 1-based line of the file in which it begins
    std::uint16_t size = 0;     // the count of bytes of content()
    std::uint16_t limit = 0;    // the limit it was read with
    std::uint16_t length = 0;   // bytes before the first NUL: what the lookup takes of the piece
    bool has_line_end = false;  // the read stored the LF that ends its line
    bool at_end = false;  // the read set the end-of-file indicator: the lookup uses none of it

    bool ends_line() const { return has_line_end; }
    // Number of bytes the read stored, the LF included.
    std::size_t stored() const { return size + (has_line_end ? 1u : 0u); }
    // The stored byte at `at` (below stored()).
    char byte_at(std::size_t at) const { return at < size ? data[at] : '\n'; }
    // The stored bytes as the read left them in the line buffer.
    std::string bytes() const {
        return has_line_end ? std::string(content()) + '\n' : std::string(content());
    }
};

// Whether one read with `limit` from the start of a line takes it whole:
// the line's `size` bytes and its line end, when there is one, fit below the
// limit, and a last line without one ends before the limit, so the read
// meets the file's end. (A read stops at an LF, and it looks one byte past
// the last that fits, so a CR LF there still ends it.)
inline bool read_whole(std::size_t size, std::size_t limit) { return size + 2 <= limit; }

// The piece such a read stores, for line `line` whose bytes, without the
// line end, are `text`, a view of the file's bytes: those bytes and an LF
// for its line end (LF or CR LF), or, for a last line without one, its
// bytes with the end-of-file indicator set.
Piece whole_line_piece(std::string_view text, bool has_end, int line, std::size_t limit);

// Walks a file's pieces from its start. The bytes must outlive the reader.
class PieceReader {
public:
    explicit PieceReader(std::string_view file_bytes);
    // Walks from the start of line `line`, which begins at `offset`: the
    // stream delivers the same pieces from a line's start as from the
    // file's (see EntryLookup in entry_analysis.cpp).
    PieceReader(std::string_view file_bytes, std::size_t offset, int line);

    // Walks on from `offset` instead, where a piece of line `line` begins
    // at byte `column` of it (see the constructor above).
    void restart(std::size_t offset, int line, std::size_t column);

    // Reads the next piece with `limit` (2 to LINE_BUFFER_SIZE) into `piece`.
    // Returns false when the read stored nothing: the file had nothing left
    // (piece.at_end is then set and piece.content() empty).
    bool read(std::size_t limit, Piece& piece);

private:
    MemorySource source_;
    // The stream the pieces are read from. It holds a 64 KiB block, hence
    // the heap.
    std::unique_ptr<TextStream> stream_;
    std::string_view file_bytes_;
    std::size_t offset_ = 0;  // where the next piece begins in the file
    std::int32_t line_ = 1;
    std::size_t column_ = 0;
};
