// The text stream through which the error text file is read.
//
// Bytes are delivered in file order with three translations: CR LF becomes
// LF, a 0x1A that is the file's last byte is dropped, and everything else
// (lone CR, NUL, 0x1A elsewhere) passes unchanged. Line reads take bytes up to
// and including an LF, or up to a limit, and keep an end-of-file indicator
// and an error indicator.
//
// The stream owns a fixed block buffer and never allocates. The block size is
// a parameter (at most TEXT_STREAM_BLOCK_SIZE) so that tests can prove that no
// result depends on where a block ends.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "lookup/scan_filter.h"

// Default, and largest, number of bytes the stream asks its source for at
// once. Measured on Linux with files in the page cache: 256 KiB reads come
// closer to what the kernel can copy than 64 KiB ones, and the block still
// stays in the processor's second-level cache for the scan behind the read;
// larger blocks gain nothing more. (Mapping the file wins only while the
// page cache holds it in large folios, and loses otherwise.)
inline constexpr std::size_t TEXT_STREAM_BLOCK_SIZE = 256 * 1024;

// What open() answers for a path that names something other than a regular
// file (a directory, a FIFO, a device, a socket). An errno value: EINVAL,
// which opening a file for reading never yields otherwise.
inline constexpr int TEXT_STREAM_NOT_REGULAR_FILE = EINVAL;

// Where a stream gets its bytes: a file descriptor, or a source of the
// caller's (tests use an in-memory source that can be told to fail).
class ByteSource {
public:
    // Stores up to `capacity` bytes into `buffer`. Returns the number stored
    // (> 0), 0 at the end of the input, or -1 when the read failed.
    virtual long read(char* buffer, std::size_t capacity) = 0;

protected:
    ~ByteSource() = default;
};

class TextStream {
public:
    TextStream() = default;
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;
    ~TextStream();

    // Opens `path` for reading only (O_RDONLY | O_CLOEXEC, never created) and
    // takes a shared, non-blocking open-file-description lock, so the open
    // fails while another process holds a write lock on the file. Only a
    // regular file is opened: the open itself never blocks (a FIFO without a
    // writer, a device), and anything else is refused with
    // TEXT_STREAM_NOT_REGULAR_FILE. Returns 0 on success, else an errno value
    // (EAGAIN for a conflicting lock) or TEXT_STREAM_NOT_REGULAR_FILE, and the
    // stream stays closed. An open stream is closed first.
    int open(const char* path, std::size_t block_size = TEXT_STREAM_BLOCK_SIZE);

    // Reads from `source`, which the caller keeps alive until close().
    void open_source(ByteSource& source, std::size_t block_size = TEXT_STREAM_BLOCK_SIZE);

    // Ends the stream: releases the lock and the descriptor. Closing a closed
    // stream does nothing.
    void close();

    bool is_open() const;

    // Line read with limit `limit` (at least 2): stores at most limit - 1
    // delivered bytes, stopping after an LF, and a NUL behind them. When
    // nothing is left the read stores nothing at all and sets the end-of-file
    // indicator; when the input runs out after at least one byte but before an
    // LF or the limit, it stores what it took with its NUL and sets the
    // indicator in the same read. After a failed read of the source the error
    // indicator is set, the bytes already stored stay, and every later read
    // stores nothing. Must not be called on a closed stream.
    void read_piece(char* buffer, std::size_t limit);

    // Passes over the next piece that read_piece(limit) would deliver when
    // that piece lies whole in the current block, ends with an LF or fills
    // the limit, and does not begin with the `prefix_length` bytes of
    // `prefix`. Answers true when it passed over one: the stream is then
    // exactly where read_piece would have left it, indicators unchanged.
    // Answers false, and changes nothing, when the piece may begin with the
    // prefix or cannot be judged inside the block; read it then. With a
    // prefix of 0 bytes every piece begins with it.
    bool skip_piece_without_prefix(const char* prefix, std::size_t prefix_length,
                                   std::size_t limit);

    // Passes over every piece that read_piece(limit) would deliver next and
    // that does not begin with the `prefix_length` bytes of `prefix`, as far
    // as it can judge them (it may read further blocks of the source for
    // that), and stops before the first piece that may begin with the prefix
    // or that it cannot judge. The stream is then exactly where read_piece
    // would have left it after the pieces passed over, and the next
    // read_piece delivers what it would have; a failed read of the source
    // here sets the error indicator that the next read_piece would have set.
    // The pieces are judged a
    // block-wide scan at a time, so this costs far less per piece than
    // skip_piece_without_prefix. With a prefix of 0 bytes it passes over
    // nothing.
    void skip_pieces_without_prefix(const char* prefix, std::size_t prefix_length,
                                    std::size_t limit);

    // Raw bytes of the input that the reads so far have passed (the start of
    // the next piece, as an offset in the file).
    std::uint64_t position() const { return taken_ - (end_ - begin_); }

    // End-of-file indicator: clear after open, once set stays set.
    bool at_end() const { return at_end_; }

    // Error indicator: set by a failed read of the source, never cleared.
    bool failed() const { return failed_; }

    // The descriptor of a file opened with open(), else -1.
    int descriptor() const { return fd_; }

private:
    class FileSource : public ByteSource {
    public:
        long read(char* buffer, std::size_t capacity) override;
        int fd = -1;
    };

    // Refills the block; returns false at the end of the input or on failure.
    // The block's last byte stays readable at block()[-1].
    bool refill();
    void reset(std::size_t block_size);

    // The bytes of the current block; block()[-1] is the raw byte before
    // them (a line feed at the start of the input, where a line begins).
    char* block() { return storage_ + BLOCK_LEAD; }
    const char* block() const { return storage_ + BLOCK_LEAD; }

    // Where the block-wide scan stopped: a piece start, and whether the
    // pieces of the rest of the block still need judging.
    struct ScanStop {
        std::size_t at;
        bool done;  // true: stop at `at`; false: `at` is the end of the block, go on with the next
        std::size_t misses = 0;  // places that matched the scan's bytes only
    };
    ScanStop scan_block(const char* prefix, std::size_t prefix_length, std::size_t capacity,
                        std::size_t key_offset);
    ScanStop pass_line_pieces(std::size_t origin, std::size_t search_from, const char* prefix,
                              std::size_t prefix_length, std::size_t capacity) const;
    bool begins_with(std::size_t at, const char* prefix, std::size_t prefix_length) const;

    FileSource file_;
    ByteSource* source_ = nullptr;
    int fd_ = -1;
    bool at_end_ = false;
    bool failed_ = false;
    bool source_done_ = false;  // the source reported its end
    std::size_t block_size_ = TEXT_STREAM_BLOCK_SIZE;
    std::size_t begin_ = 0;    // next raw byte in block_
    std::size_t end_ = 0;      // one past the last raw byte in the block
    std::uint64_t taken_ = 0;  // raw bytes the source has handed out
    ScanFilter scan_filter_;   // the prefix's byte that the block-wide scan compares

    // The block, behind a lead whose last byte repeats the byte before the
    // block; the lead keeps the block aligned for the scan's loads.
    static constexpr std::size_t BLOCK_LEAD = 64;
    alignas(64) char storage_[BLOCK_LEAD + TEXT_STREAM_BLOCK_SIZE];
};
