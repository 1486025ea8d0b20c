// The text stream's block-wide search for pieces that may begin with a
// prefix (skip_pieces_without_prefix).
//
// Every raw LF is delivered and ends a piece, so the position after it
// starts a piece. The other piece starts lie inside lines of at least
// `capacity` delivered bytes, every `capacity` bytes from the line's first
// piece (a CR LF is never split: it delivers one LF, which ends the piece).
// The line scan (line_scan.h) finds the line starts that begin with the
// prefix and the piece starts inside lines that long (each covers a window
// without an LF); here only the line that a block starts inside and the
// block's short rest are judged.
//
// Raw bytes are compared with the prefix. For a prefix without an LF that
// suffices: a piece whose delivered bytes begin with the prefix holds no LF
// among them, and there the delivered bytes are the raw ones. A raw match
// that is no delivered one is read and compared by the caller, as any piece.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "lookup/byte_words.h"
#include "lookup/line_scan.h"
#include "lookup/text_stream.h"

namespace {

constexpr char LF = '\n';
constexpr char CR = '\r';

// The position after the last LF before `at`. There is an LF at or before
// at[-1] with readable bytes back to it, and at least a word's bytes before
// that LF (the stream keeps a lead in front of its block).
const char* after_last_line_feed(const char* at) {
    const std::uint64_t feeds = byte_word_of(LF);
    const char* word_end = at;
    for (;;) {
        const std::uint64_t marks = equal_bytes(load_byte_word(word_end - BYTE_WORD_SIZE), feeds);
        if (marks != 0) return word_end - BYTE_WORD_SIZE + last_marked_byte(marks) + 1;
        word_end -= BYTE_WORD_SIZE;
    }
}

}  // namespace

void TextStream::skip_pieces_without_prefix(const char* prefix, std::size_t prefix_length,
                                            std::size_t limit) {
    if (failed_ || at_end_ || limit < 2 || prefix_length == 0) return;
    const std::size_t capacity = limit - 1;
    if (capacity < LINE_SCAN_MIN_CAPACITY || std::memchr(prefix, LF, prefix_length) != nullptr) {
        // Outside what the scan's findings cover: one piece at a time.
        while (skip_piece_without_prefix(prefix, prefix_length, limit)) {
        }
        return;
    }
    for (;;) {
        // A piece that ends at the block's end ends before the next block's
        // first byte, so a fresh block starts with a piece.
        if (begin_ == end_ && !refill()) return;
        // The scan compares one byte of the prefix, chosen by what the file
        // shows (scan_filter.h).
        const std::size_t key_offset = scan_filter_.offset_for(prefix, prefix_length);
        const std::size_t from = begin_;
        const ScanStop stop = scan_block(prefix, prefix_length, capacity, key_offset);
        scan_filter_.record(stop.at - from, stop.misses);
        begin_ = stop.at;
        if (stop.done) return;
    }
}

bool TextStream::begins_with(std::size_t at, const char* prefix, std::size_t prefix_length) const {
    const char* raw = block() + at;
    for (std::size_t i = 0; i < prefix_length; ++i)
        if (raw[i] != prefix[i]) return false;
    return true;
}

TextStream::ScanStop TextStream::pass_line_pieces(std::size_t origin, std::size_t search_from,
                                                  const char* prefix, std::size_t prefix_length,
                                                  std::size_t capacity) const {
    const char* raw = block();
    const void* feed = std::memchr(raw + search_from, LF, end_ - search_from);
    if (feed != nullptr) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(feed) - raw);
        std::size_t text = at - origin;  // delivered bytes before the LF
        if (text > 0 && raw[at - 1] == CR) --text;
        for (std::size_t piece = origin + capacity; piece <= origin + text; piece += capacity) {
            if (piece + prefix_length > end_ || begins_with(piece, prefix, prefix_length))
                return {piece, true};
        }
        return {at + 1, false};
    }
    // The line goes on in the next block. A piece is known to be full when
    // its capacity and one raw byte more (the CR of a CR LF delivers
    // nothing) lie in the block.
    std::size_t piece = origin;
    while (piece + capacity < end_) {
        piece += capacity;
        if (piece + prefix_length > end_ || begins_with(piece, prefix, prefix_length))
            return {piece, true};
    }
    return {piece, true};
}

TextStream::ScanStop TextStream::scan_block(const char* prefix, std::size_t prefix_length,
                                            std::size_t capacity, std::size_t key_offset) {
    const char* raw = block();
    std::size_t from = begin_;
    if ((raw + from)[-1] != LF) {  // the byte before: in the lead when `from` is 0
        // The next piece starts inside a line: it and the rest of that line.
        if (from + prefix_length > end_ || begins_with(from, prefix, prefix_length))
            return {from, true};
        const ScanStop line = pass_line_pieces(from, from, prefix, prefix_length, capacity);
        if (line.done) return line;
        from = line.at;
    }

    // From here every line start before `from` is judged, and raw[from - 1]
    // is an LF.
    const LineScanKernel scan = line_scan_kernel();
    const LineScanRequest request{raw + (end_ > key_offset ? end_ - key_offset : 0),
                                  raw + end_,
                                  prefix,
                                  prefix_length,
                                  key_offset,
                                  capacity};
    if (from == end_) return {end_, false};
    const LineScanResult found = scan(raw + from, request);
    const std::size_t at = static_cast<std::size_t>(found.at - raw);
    if (found.event == LineScanEvent::KEY_LINE) return {at, true, found.misses};

    // The rest of the block, shorter than a stretch and the key offset, line
    // by line. None of its lines has a piece start inside it before the
    // block's end (LINE_SCAN_MIN_CAPACITY). A line that the block ends
    // inside is where the scan stops, judged or not: its piece ends in the
    // next block.
    std::size_t line = static_cast<std::size_t>(after_last_line_feed(raw + at) - raw);
    if (line == end_) return {end_, false, found.misses};
    bool judged = line < at;
    for (;;) {
        if (!judged && (line + prefix_length > end_ || begins_with(line, prefix, prefix_length)))
            return {line, true, found.misses};
        const void* feed = std::memchr(raw + line, LF, end_ - line);
        if (feed == nullptr) return {line, true, found.misses};  // its piece ends in the next block
        line = static_cast<std::size_t>(static_cast<const char*>(feed) - raw) + 1;
        if (line == end_) return {end_, false, found.misses};
        judged = false;
    }
}
