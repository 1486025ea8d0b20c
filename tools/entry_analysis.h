// What a viewport shows for each entry of an error text file, worked out
// through the text stream and lookup_entry.
//
// An entry begins at its entry line: the first line of the file, or the
// first line after a separator line, that holds more than blanks (blank lines
// between a separator and the next entry are skipped). Its key is the first
// blank-delimited word of that line, up to a NUL at the latest; its title the
// rest of the line after the blanks that follow the key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/piece_reader.h"
#include "tools/raw_scan.h"

// A line of the file as the stream delivers it.
struct FileLine {
    std::string_view text;  // its bytes without the line end, in the analysed bytes
};

// Why the lookup stopped collecting an entry's text.
enum class TextEnd : std::uint8_t {
    SEPARATOR,        // a line beginning with nine hyphens
    END_OF_FILE,      // the file ended
    PIECE_SEPARATOR,  // a piece of a long line began with nine hyphens: the rest is lost
    SIZE_LIMIT,       // the text had grown beyond TEXT_FILL_LIMIT: the rest is lost
};

// Where a shown entry's text stopped before its end (TextEnd::SIZE_LIMIT or
// TextEnd::PIECE_SEPARATOR), and what the stop loses. Few entries have one,
// so they are kept apart from the entries (FileAnalysis::stop_of).
struct TextStop {
    int end_line = 0;         // where the stop happened
    int last_shown_line = 0;  // line of the last piece in the text
    std::size_t end_column = 0;
    std::size_t lost_bytes = 0;       // text the pieces after the stop would have added, up to the
                                      // entry's separator line or the file's end
    bool last_shown_in_part = false;  // that piece does not end its line
};

// An entry's key as its record holds it: a key of up to 15 bytes, as a
// viewport asks for one, is copied into the record, so that comparing and
// printing keys never reads the file again; a longer key (which no
// viewport can ask for) is a view of the file's bytes.
class EntryKey {
public:
    EntryKey() { raw_[HELD] = HELD_MARK; }
    explicit EntryKey(std::string_view key) {
        if (key.size() <= HELD) {
            std::memcpy(raw_, key.data(), key.size());
            raw_[HELD] = static_cast<unsigned char>(HELD_MARK | key.size());
            return;
        }
        const char* data = key.data();
        std::memcpy(raw_, &data, sizeof data);
        std::uint64_t size = key.size();
        for (std::size_t i = 8; i < HELD; ++i, size >>= 8)
            raw_[i] = static_cast<unsigned char>(size);
        raw_[HELD] = 0;
    }
    std::string_view view() const {
        if ((raw_[HELD] & HELD_MARK) != 0)
            return {reinterpret_cast<const char*>(raw_), raw_[HELD] & 0x7Fu};
        const char* data = nullptr;
        std::memcpy(&data, raw_, sizeof data);
        std::uint64_t size = 0;
        for (std::size_t i = HELD; i-- > 8;) size = size << 8 | raw_[i];
        return {data, static_cast<std::size_t>(size)};
    }

private:
    // Bytes 0 to 14 hold a short key and byte 15 its length with the mark;
    // for a long one, bytes 0 to 7 the pointer and 8 to 14 the size.
    static constexpr std::size_t HELD = 15;
    static constexpr unsigned HELD_MARK = 0x80;
    unsigned char raw_[16] = {};
};

// One entry. A file holds millions of them, so the record is kept small:
// its texts are views of the analysed bytes, and what only some entries
// have lies elsewhere (a stop in FileAnalysis::stops, the texts in
// FileAnalysis::texts).
struct EntryInfo {
    static constexpr std::uint32_t NO_STOP = UINT32_MAX;

    // Its first word, up to a blank, a NUL or the line end.
    std::string_view key() const { return key_.view(); }
    void set_key(std::string_view key) { key_ = EntryKey(key); }
    EntryKey key_;
    // The rest of the entry line, the blanks after the key skipped (a NUL
    // that ends the key begins the title), without the blanks at its end.
    std::string_view title() const { return {line_text + title_offset, title_size}; }
    const char* line_text = nullptr;  // where the entry line begins in the analysed bytes
    // The title's place in the line (a line of 4 GiB or more has its title
    // cut there).
    std::uint32_t title_offset = 0;
    std::uint32_t title_size = 0;
    // The first entry whose key is this entry's key: it holds what the key
    // finds (for a key too long or empty, the entry itself).
    std::uint32_t holder = 0;
    std::size_t found_column = 0;
    int line = 0;       // the entry line
    int last_line = 0;  // the line before its separator line, or the file's last line
    // An entry the author meant that the file does not have (see
    // swallowed_entries.h): its entry line stands in the body of the entry
    // whose entry line is `swallowed_by`; 0 for an entry of the file.
    // `look_alike_line` is the line before it that looks like a separator.
    int swallowed_by = 0;
    int look_alike_line = 0;
    // The piece the key finds, by the search of lookup_entry (not for a key
    // that is too long): its line and 0-based column; found_line is 0 when
    // no piece begins with the key.
    int found_line = 0;
    std::uint32_t stop = NO_STOP;    // index in FileAnalysis::stops
    std::uint16_t shown_length = 0;  // textLength of lookup_entry for the key
    // The bytes of the entry line's first piece that the search compares
    // keys with (those before a NUL, at most SEARCH_READ_LIMIT - 1).
    std::uint8_t own_length = 0;
    std::uint8_t reaching_length = 0;  // see reaching_key()
    TextEnd text_end = TextEnd::END_OF_FILE;
    bool key_too_long : 1 =
        false;  // the key has more than MAX_KEY_LENGTH bytes: no viewport asks for it
    bool lookup_found : 1 = false;  // what lookup_entry answers for the key
    bool reachable : 1 = false;     // see reaching_key()
    bool shown : 1 = false;         // the key finds this entry's own line
    bool reaching_is_key : 1 = false;
    bool found_in_character : 1 = false;  // the piece found begins inside a UTF-8 sequence
    bool own_ends_line : 1 = false;       // the entry line's first piece holds its line end
    bool own_at_end : 1 = false;          // that piece met the file's end: the search never uses it
    bool own_holds_nul : 1 = false;       // that piece holds a NUL, where own_length ends
    bool indented : 1 = false;            // blanks come before the key

    const char* line_begin() const { return line_text; }
    // A key of at most MAX_KEY_LENGTH bytes that shows this entry: its own
    // key when that shows it; else the shortest beginning of the entry line
    // whose first matching piece is the entry line. Meaningless when
    // `reachable` is false: every such key finds an earlier piece, or the
    // entry line is never searched (a short last line without a line end).
    std::string_view reaching_key() const {
        return reaching_is_key ? key() : std::string_view(line_begin(), reaching_length);
    }
};

// What lookup_entry gives for an entry's key, and the text walked piece by
// piece from its line (kept only with AnalysisOptions::keep_texts).
struct EntryTexts {
    std::string shown;
    std::string walked;  // equals shown for a shown entry; built from the pieces
};

// The pieces a line is read in, handed to a LineVisitor in file order while
// the file is read.
struct LineVisit {
    int number = 0;
    std::string_view text;          // without the line end
    bool has_end = false;           // its last piece stored a line end
    std::span<const Piece> search;  // the pieces the search reads it in
    // The pieces a viewport reads it in: those of the shown entry's text
    // that holds it (`owner`; for a line the text lost after a stop at the
    // size limit or at a piece taken as a separator, the pieces the text
    // holds, none for a line lost whole), else the search's.
    std::span<const Piece> viewport;
    const struct EntryInfo* owner = nullptr;
    // Every byte of the text is printable ASCII (0x20 to 0x7E): no control
    // byte, none beyond ASCII. Most lines are such; checks pass over them.
    bool plain = false;
};

// Whether every byte is printable ASCII, eight bytes at a time.
bool is_plain_ascii(std::string_view text);

struct FileAnalysis;

class LineVisitor {
public:
    // Called once for each line, in order; `analysis` holds every entry
    // with its key and lines already, and the owner's text as far as it has
    // been read (its whole stretch up to the end of this line).
    virtual void visit_line(const FileAnalysis& analysis, const LineVisit& line) = 0;

protected:
    ~LineVisitor() = default;
};

struct FileAnalysis {
    RawFacts raw;
    // When the file begins with a UTF-8 byte order mark and its first line
    // is an entry line: that entry's key without the mark, as an author
    // sees it, and the line that key finds (0 for none).
    std::string visible_first_key;
    int visible_first_key_line = 0;
    std::vector<EntryInfo> entries;  // in file order, swallowed ones among them
    bool may_swallow =
        false;  // some body line begins with no blank: it may be meant as an entry line
    std::vector<TextStop> stops;
    std::vector<EntryTexts> texts;  // entries[i]'s in texts[i], with keep_texts only

    const TextStop& stop_of(const EntryInfo& entry) const;
    std::size_t index_of(const EntryInfo& entry) const {
        return static_cast<std::size_t>(&entry - entries.data());
    }
    const std::string& shown_text_of(const EntryInfo& entry) const {
        return texts.at(index_of(entry)).shown;
    }
    const std::string& walked_text_of(const EntryInfo& entry) const {
        return texts.at(index_of(entry)).walked;
    }
    // The entry whose entry line is `line` and that the file has (not a
    // swallowed one), or null.
    const EntryInfo* entry_at(int line) const;

    // A record of every line and piece, kept with keep_texts only, for
    // tests that compare the analysis with the stream. lines[i] is line
    // i + 1; text_owner[i] the index of the shown entry whose text holds it
    // (-1 for none).
    struct PieceRun {
        std::uint32_t begin = 0, end = 0;
    };
    std::vector<FileLine> lines;
    std::vector<Piece> search_pieces;  // the file read with SEARCH_READ_LIMIT throughout
    std::vector<std::size_t>
        line_search_begin;  // lines' first pieces in search_pieces, and one past
    std::vector<Piece> text_pieces;
    std::vector<PieceRun> line_text_run;
    std::vector<int> text_owner;
    std::span<const Piece> search_pieces_of(int line) const;
    bool line_has_end(int line) const { return search_pieces_of(line).back().ends_line(); }
    std::span<const Piece> text_pieces_of(int line) const;
    std::span<const Piece> viewport_pieces_of(int line) const;
};

// The file is read in order a few times: its lines and entries from the
// raw bytes, then once more a line at a time with the search's pieces (read
// through the text stream for a line longer than one read) and the shown
// entries' texts in step, while lookup_entry runs once for each key
// that finds a piece other than its own entry line (from that piece, so it
// reads only the text it collects). Only when some entry is not shown by its
// key is the file searched once more, for the shortest key that shows it.
// The time grows with the file's size, not with the number of keys times
// the size, and the memory with the number of entries.
// The analysis refers to `bytes` (keys, titles and pieces are views of
// them), so they must outlive it.
struct AnalysisOptions {
    // Keep each entry's shown and walked text, and the record of lines and
    // pieces (tests compare them with the lookup's output); without, only
    // the texts' lengths stay, and no memory grows with the lines.
    bool keep_texts = true;
    // Told, in rising order, that the analysis will not read the bytes
    // before an offset again in its current pass (a mapped file releases
    // their pages). Bytes told about may still be read later.
    std::function<void(std::size_t offset)> done_before;
};

FileAnalysis analyse_error_file(std::string_view bytes, const AnalysisOptions& options = {},
                                LineVisitor* visitor = nullptr);
FileAnalysis analyse_error_file(std::string&& bytes, const AnalysisOptions& options = {},
                                LineVisitor* visitor = nullptr) = delete;

// A line of nine hyphens or more at its start ends an entry.
bool is_separator_line(std::string_view text);
