// The model of an error text file that check and list stand on: its lines,
// the pieces the text stream reads them in, its entries, and what the
// lookup collects from any piece on.
//
// The model follows the text stream's rules (lookup/text_stream.h) on the
// raw bytes, which it never copies:
//   - a line ends at an LF; the CR of a CR LF belongs to the line end; a
//     0x1A that is the file's last byte belongs to no line;
//   - a read with limit N stores at most N - 1 bytes of a line, its LF
//     standing for the line end, so a line comes in pieces: while the
//     search reads, of 218 bytes from the line's start; while the body is
//     read, of 216 bytes from where the body's read begins;
//   - a read that runs out of bytes before an LF or its limit sets the
//     end-of-file indicator, and the lookup uses nothing it stored.
// Tests and the tools fuzz target compare every answer of the model with
// lookup_entry on the same bytes.
//
// An entry begins at its entry line: the first line of the file, or the
// first line after a separator line, that holds more than blanks. Its key
// is the first blank-delimited word of that line, up to a NUL at the
// latest; its title the rest of the line after the blanks that follow the
// key, without the blanks at its end. Blanks are space, TAB and CR.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/entry_lookup.h"
#include "tools/large_blocks.h"

// The three bytes by which a UTF-8 byte order mark begins a file.
inline constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Blanks separate a key from its title; a CR counts as one, as it shows as
// nothing on its own line.
inline bool is_blank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; }
bool is_blank_line(std::string_view text);
// A line (or piece) whose first nine bytes are hyphens ends an entry.
inline bool is_separator_line(std::string_view text) {
    return text.size() >= ENTRY_SEPARATOR_LENGTH && text[0] == '-' &&
           std::memcmp(text.data(), ENTRY_SEPARATOR, ENTRY_SEPARATOR_LENGTH) == 0;
}
// Whether every byte is printable ASCII (0x20 to 0x7E).
bool is_plain_ascii(std::string_view text);

// A line of the file.
struct Line {
    std::uint32_t offset = 0;  // its first byte in the file
    std::uint32_t size = 0;    // its bytes, without the line end
    bool has_nul = false;      // a NUL stands among its bytes
    bool has_end = false;      // it ends with LF or CR LF (only the last line may not)
    // The bytes a read stores of it: its bytes and the LF for its line end.
    std::size_t stored() const { return size + (has_end ? 1 : 0); }
};

// One read of the text stream. It refers to the file's bytes: within a
// line the stream delivers every byte unchanged.
struct Piece {
    const char* data = nullptr;  // its first byte in the file
    int line = 0;                // 1-based line it belongs to
    std::size_t column = 0;      // 0-based byte of the line at which it begins
    std::size_t size = 0;        // bytes stored, without the LF of a line end
    std::size_t length = 0;     // bytes before the first NUL, the LF counted: what the lookup takes
    std::size_t limit = 0;      // the limit it was read with
    bool has_line_end = false;  // the read stored the LF that ends its line
    bool at_end = false;  // the read set the end-of-file indicator: the lookup uses none of it

    std::string_view content() const { return {data, size}; }
    bool ends_line() const { return has_line_end; }
    std::size_t stored() const { return size + (has_line_end ? 1 : 0); }
    // The stored byte at `at` (below stored()).
    char byte_at(std::size_t at) const { return at < size ? data[at] : '\n'; }
};

// Why the lookup stopped collecting a text.
enum class TextEnd : std::uint8_t {
    SEPARATOR,        // a line beginning with nine hyphens
    END_OF_FILE,      // the file ended
    PIECE_SEPARATOR,  // a piece of a long line began with nine hyphens: the rest is lost
    SIZE_LIMIT,       // the text had grown beyond TEXT_FILL_LIMIT: the rest is lost
};

// What lookup_entry collects when its search takes a given piece. Lines and
// columns of a file within MAX_FILE_SIZE fit 32 bits.
struct ShownText {
    std::uint32_t length = 0;  // textLength
    TextEnd end = TextEnd::END_OF_FILE;
    bool last_in_part = false;    // the last piece in the text does not end its line
    std::uint16_t last_size = 0;  // that piece's bytes without a line end
    // The piece that ended the collection (the separator line's, the
    // dropped one, or the read that met the file's end: a line past the
    // last then).
    std::int32_t stop_line = 0;
    std::uint32_t stop_column = 0;
    // The last piece in the text.
    std::int32_t last_line = 0;
    std::uint32_t last_column = 0;
    // For SIZE_LIMIT and PIECE_SEPARATOR: what the pieces from the stop on
    // would have added, up to the next separator line or the file's end.
    std::uint32_t lost_bytes = 0;

    bool cut() const { return end == TextEnd::SIZE_LIMIT || end == TextEnd::PIECE_SEPARATOR; }
    bool operator==(const ShownText&) const = default;
};

// A line that an entry line comes before is at most line 2^30 - 1 of a file
// within MAX_FILE_SIZE, so the two lines of a swallowed entry fit 31 bits
// and its flags go beside them: 32 bytes for each entry.
struct Entry {
    int line = 0;       // the entry line
    int last_line = 0;  // the line before its separator line, or the file's last line
    std::string_view key;
    // An entry the author meant that the file does not have (see
    // swallowed_entries.h): its entry line stands in the body of the entry
    // whose entry line is `swallowed_by`; 0 for an entry of the file.
    int swallowed_by : 31 = 0;
    bool indented : 1 = false;      // blanks come before the key
    int look_alike_line : 31 = 0;   // the line before it that looks like a separator, or 0
    bool key_too_long : 1 = false;  // more than MAX_KEY_LENGTH bytes: no viewport asks for it
};
static_assert(sizeof(Entry) <= 32, "an entry keeps its flags beside its line numbers");

// A bit for each line, bit n % 64 of word n / 64 for line n.
class LineBits {
public:
    void grow_to(int line) {
        while (words_.size() <= static_cast<std::size_t>(line) / 64) words_.push_back(0);
    }
    void set(int line) {
        words_[static_cast<std::size_t>(line) / 64] |= std::uint64_t{1} << (line % 64);
    }
    bool test(int line) const {
        return (words_[static_cast<std::size_t>(line) / 64] >> (line % 64) & 1) != 0;
    }
    // The first line from `line` on whose bit is clear (past the words: the
    // line after them).
    int next_clear(int line) const {
        std::size_t word = static_cast<std::size_t>(line) / 64;
        if (word >= words_.size()) return line;
        std::uint64_t clear = ~words_[word] & (~std::uint64_t{0} << (line % 64));
        while (clear == 0) {
            if (++word == words_.size()) return static_cast<int>(word * 64);
            clear = ~words_[word];
        }
        return static_cast<int>(word * 64) + std::countr_zero(clear);
    }

private:
    LargeVector<std::uint64_t> words_;
};

// The entries of a file, in file order.
using Entries = LargeVector<Entry>;

class FileModel {
public:
    // One pass over `bytes`, which must outlive the model.
    explicit FileModel(std::string_view bytes);

    std::string_view bytes() const { return bytes_; }
    int line_count() const { return static_cast<int>(starts_.size()); }
    Line line(int number) const {
        const LineStart start = starts_[static_cast<std::size_t>(number - 1)];
        const bool last = number == line_count();
        const std::uint32_t next =
            last ? lines_end_ : starts_[static_cast<std::size_t>(number)].offset;
        Line l;
        l.offset = start.offset;
        l.has_nul = start.has_nul;
        l.has_end = !last || last_has_end_;
        l.size = next - start.offset - (l.has_end ? 1 + start.cr_lf : 0);
        return l;
    }
    std::uint32_t line_offset(int number) const {
        return starts_[static_cast<std::size_t>(number - 1)].offset;
    }
    // Whether line `number` is plain: it holds no byte below 0x20 (no TAB,
    // CR, NUL or 0x1A), is a separator line or does not begin, after its
    // blanks, with a hyphen, ends with a line end, and its line end is not
    // read as a piece of its own. Most lines are, and the line checks pass
    // over them.
    bool plain(int number) const { return plain_bits_.test(number); }
    // The first line from `number` on that is not plain, or line_count() + 1.
    int next_not_plain(int number) const {
        return std::min(plain_bits_.next_clear(number), line_count() + 1);
    }
    // Whether line `number` holds a byte beyond ASCII or a NUL.
    bool beyond_ascii(int number) const { return beyond_ascii_bits_.test(number); }
    // The line that holds the byte at `offset` (of a line).
    int line_at(std::size_t offset) const;
    std::string_view text_of(int number) const {
        const Line& l = line(number);
        return bytes_.substr(l.offset, l.size);
    }
    bool byte_order_mark() const { return bytes_.substr(0, 3) == UTF8_BYTE_ORDER_MARK; }
    bool last_line_unended() const { return !starts_.empty() && !last_has_end_; }

    // In file order, swallowed ones among them.
    const Entries& entries() const { return entries_; }
    // The length of the text that entries()[e] shows when the search takes
    // its entry line, told by the pass: for a text that ends at the entry's
    // separator line within the fill limit, from an entry line read in one
    // search piece, whose body no piece or end of file stops before. NONE
    // for any other text (and a swallowed entry's), which text_from walks.
    static constexpr std::uint32_t NONE = UINT32_MAX;
    std::uint32_t text_to_separator(std::size_t e) const { return texts_to_separator_[e]; }
    // The rest of an entry's line after the blanks that follow its key,
    // without the blanks at its end.
    std::string_view title_of(const Entry& entry) const;
    // The entry of the file (not a swallowed one) whose entry line is
    // `line`, or null.
    const Entry* entry_at(int line) const;

    // The read with `limit` of line `line` from byte `column` (below its
    // stored bytes). A read past the last line stores nothing and meets the
    // file's end.
    Piece piece(int line, std::size_t column, std::size_t limit) const;
    // The pieces the search reads a line in.
    std::vector<Piece> search_pieces(int line) const;
    // The lines read in more than one search piece (rising), and of
    // long_lines()[n] the first byte of each of its search pieces.
    struct LongLine {
        int line = 0;
        std::uint32_t first = 0;  // its first piece's in piece_starts_
    };
    const LargeVector<LongLine>& long_lines() const { return long_lines_; }
    std::string_view search_piece_starts(std::size_t long_line) const;
    // The search's first piece of the file; at_end when the file is empty.
    Piece first_piece() const { return piece(1, 0, SEARCH_LIMIT); }

    // What lookup_entry collects when its search takes the piece of `line`
    // at `column` (a search piece that is not at_end). Costs a bounded
    // number of steps, however long the text's lines.
    ShownText text_from(int line, std::size_t column) const;
    // The bytes of that text, exactly as textBuffer holds them.
    std::string text_bytes_from(int line, std::size_t column) const;
    // The pieces of line `line` that the text collected from the entry
    // line `from` holds (the text `text` collected from (from, 0)).
    std::vector<Piece> text_pieces(int from, const ShownText& text, int line) const;
    // The last line that a text collected from an entry line reads and
    // keeps, or loses after its stop: the line before the separator line
    // that ends it or its entry, or the file's last line (a short last
    // line without a line end only when the text was not cut before it).
    int last_text_line(const ShownText& text) const;
    // What the last piece of the body, read from line `line` at `column` up
    // to the next separator line, a piece taken as one, or the file's end,
    // adds to a text (0 when no piece is read there).
    std::size_t last_piece_added(int line, std::size_t column) const;

private:
    static constexpr std::size_t SEARCH_LIMIT = 219;
    static constexpr std::size_t BODY_LIMIT = 217;

    struct Walk;
    struct EntryReader;
    // The one pass over the bytes: the lines, each line's body sum and
    // whether it stops a body read, and the entries.
    void read_lines();
    // Adds the line's body sum, and marks it when it stops a body read.
    struct BodyRead {
        bool separator = false;  // a separator line
        bool stops = false;      // it stops a body read from its start
    };
    BodyRead sum_body(int number, const Line& line);
    // What a body piece adds to the text: CR LF for one shorter than two bytes.
    static std::size_t added_by(const Piece& piece) { return piece.length < 2 ? 2 : piece.length; }
    std::size_t added_from(int line, std::size_t column) const;

    std::string_view bytes_;
    // A file holds at most MAX_FILE_SIZE bytes (file_load.h), 2^30, so a
    // line's first byte fits 30 bits; its size follows from where the next
    // line begins, or for the last line from where the lines end.
    struct LineStart {
        std::uint32_t offset : 30 = 0;
        std::uint32_t has_nul : 1 = 0;
        std::uint32_t cr_lf : 1 = 0;  // it ends with CR LF
    };
    LargeVector<LineStart> starts_;
    std::uint32_t lines_end_ = 0;  // the byte after the last line and its line end
    bool last_has_end_ = false;
    Entries entries_;
    LargeVector<std::uint32_t> texts_to_separator_;  // for each entry
    // What the body pieces of a line, read from its start, add to a text:
    // told by the line's size, but for a line with a NUL, whose sum is kept.
    std::size_t line_added(int line) const;
    // What the lines before `line` add, each read from its start: kept for
    // every SUM_STEP lines, the lines since then added.
    std::uint32_t body_sum_before(int line) const;
    static constexpr std::size_t SUM_STEP = 16;
    LargeVector<std::uint32_t> body_sums_;  // body_sums_[k]: what lines 1 to SUM_STEP * k add
    std::uint32_t body_total_ = 0;          // what the lines read so far add
    struct LineSum {
        int line = 0;
        std::uint32_t added = 0;
    };
    std::vector<LineSum> nul_line_sums_;  // rising lines
    // stop_lines_ the lines (rising) where a body read from a line's start
    // stops: a separator line, a line with a piece that begins with nine
    // hyphens, a last line without a line end whose last piece meets the
    // file's end. separator_lines_ the first kind.
    LargeVector<int> stop_lines_;
    // The same lines as bits, for the walk that asks of each line.
    LineBits stop_bits_;
    bool stops_at(int line) const { return stop_bits_.test(line); }
    LargeVector<LongLine> long_lines_;
    LargeVector<char> piece_starts_;
    LineBits plain_bits_;
    LineBits beyond_ascii_bits_;
    // Sets the line's bits of plain_bits_ and beyond_ascii_bits_; `ended`:
    // the line ends with a line end.
    void classify(int line, std::string_view text, bool ended);
    LargeVector<int> separator_lines_;
};
