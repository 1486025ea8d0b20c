#include "tools/entry_analysis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "lookup/entry_lookup.h"
#include "tools/entry_key_table.h"
#include "tools/error_file.h"
#include "tools/huge_pages.h"
#include "tools/line_blanks.h"
#include "tools/pass_progress.h"
#include "tools/raw_lines.h"
#include "tools/short_key_map.h"
#include "tools/swallowed_entries.h"
#include "tools/swallowed_texts.h"
#include "tools/work_counter.h"

namespace {

// Asked of every line and body piece: most begin with something else than
// a hyphen, and are told at their first byte.
bool begins_with_separator(std::string_view bytes) {
    return bytes.size() >= ENTRY_SEPARATOR_LENGTH && bytes[0] == '-' &&
           std::memcmp(bytes.data(), ENTRY_SEPARATOR, ENTRY_SEPARATOR_LENGTH) == 0;
}

// What one body piece adds to the text: its bytes before the NUL, or CR LF
// in place of a piece shorter than two bytes.
std::size_t body_contribution(const Piece& piece) { return piece.length < 2 ? 2 : piece.length; }

// A piece's bytes before its first NUL, as the lookup copies them.
void append_piece(std::string& text, const Piece& piece) {
    text.append(piece.content().substr(0, piece.length));
    if (piece.length > piece.content().size()) text.push_back('\n');
}

void append_body_piece(std::string& text, const Piece& piece) {
    if (piece.length < 2)
        text.append("\r\n");
    else
        append_piece(text, piece);
}

void split_entry_line(std::string_view text, EntryInfo& entry) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    entry.line_text = text.data();
    entry.indented = at > 0;
    const std::size_t key_begin = at;
    while (at < text.size() && !is_blank(text[at]) && text[at] != '\0') ++at;
    entry.set_key(text.substr(key_begin, at - key_begin));
    entry.key_too_long = at - key_begin > MAX_KEY_LENGTH;
    // A key that ends at a NUL is followed by the title at once: the NUL and
    // what follows it stay in the title, where a reader can see them.
    while (at < text.size() && is_blank(text[at])) ++at;
    std::size_t end = text.size();
    while (end > at && is_blank(text[end - 1])) --end;
    constexpr std::size_t MOST = UINT32_MAX;
    entry.title_offset = static_cast<std::uint32_t>(std::min(at, MOST));
    entry.title_size = static_cast<std::uint32_t>(std::min(end - at, MOST - entry.title_offset));
}

// The entries to expect: those of a sample of the file's start, scaled up
// with room to spare, and never more than a file can hold (each entry but
// the first follows a separator line of at least ten bytes). Room reserved
// and never used costs no memory, while a vector that grows copies all it
// holds and needs both copies at once.
std::size_t expected_entries(std::string_view bytes) {
    constexpr std::size_t SAMPLE = std::size_t{1} << 20;
    const std::size_t most = bytes.size() / 10 + 2;
    if (bytes.size() <= SAMPLE) return most;
    std::size_t separators = 0;
    RawLines lines(bytes.substr(0, SAMPLE));
    std::string_view text;
    bool has_end = false;
    while (lines.next(text, has_end)) separators += begins_with_separator(text) ? 1 : 0;
    const std::size_t scaled = (separators + 1) * (bytes.size() / SAMPLE + 1);
    return std::min(most, scaled + scaled / 2 + 1024);
}

// The lines and entries, from the raw bytes.
void read_entries(std::string_view bytes, FileAnalysis& analysis, const AnalysisOptions& options) {
    RawFacts& raw = analysis.raw;
    raw.byte_order_mark = bytes.substr(0, 3) == UTF8_BYTE_ORDER_MARK;
    std::vector<EntryInfo>& entries = analysis.entries;
    entries.reserve(expected_entries(bytes));
    advise_huge_pages(entries.data(), entries.capacity() * sizeof(EntryInfo));
    PassProgress progress(options.done_before);
    RawLines lines(bytes);
    std::string_view text;
    bool has_end = false;
    bool expect_entry = true;
    std::size_t count = 0;
    while (lines.next(text, has_end)) {
        if (++count > MAX_FILE_LINES)
            throw std::length_error("more lines than the analysis numbers");
        const int number = static_cast<int>(count);
        raw.last_line_unended = !has_end;
        raw.last_line_length = text.size();
        progress.at(lines.offset());
        if (begins_with_separator(text)) {
            if (!expect_entry) entries.back().last_line = number - 1;
            expect_entry = true;
            continue;
        }
        if (!expect_entry) {
            // A body line that does not begin with a blank may be meant as
            // an entry line, and so may one after a look-alike separator.
            if (!text.empty() && !is_blank(text[0])) analysis.may_swallow = true;
            continue;
        }
        if (is_blank_line(text)) continue;
        EntryInfo& entry = entries.emplace_back();
        entry.line = number;
        split_entry_line(text, entry);
        expect_entry = false;
    }
    raw.line_count = static_cast<int>(count);
    if (!raw.last_line_unended) raw.last_line_length = 0;
    if (!expect_entry) entries.back().last_line = raw.line_count;
}

// Adds the entries that others swallow, each running to the line before
// the next one or to the end of the entry that swallows it. They are merged
// in place from the back, so that the entries are never held twice.
// Returns whether it added any.
bool add_swallowed_entries(std::string_view bytes, std::vector<EntryInfo>& entries,
                           const EntryKeyTable& keys, const AnalysisOptions& options) {
    const std::vector<SwallowedLine> swallowed =
        find_swallowed_entries(bytes, entries, keys, options.done_before);
    if (swallowed.empty()) return false;
    std::size_t file_entries = entries.size(), meant = swallowed.size();
    entries.resize(file_entries + meant);
    for (std::size_t at = entries.size(); meant > 0;) {
        if (file_entries > 0 && entries[file_entries - 1].line > swallowed[meant - 1].line) {
            entries[--at] = entries[--file_entries];
            continue;
        }
        const SwallowedLine& line = swallowed[--meant];
        EntryInfo entry;
        entry.line = line.line;
        split_entry_line(line.text, entry);
        entry.swallowed_by = line.swallowed_by;
        entry.look_alike_line = line.look_alike_line;
        entry.last_line = line.last_line;
        entries[--at] = entry;
    }
    for (std::size_t e = 1; e < entries.size(); ++e)
        if (entries[e].swallowed_by != 0 && entries[e - 1].swallowed_by != 0)
            entries[e - 1].last_line = entries[e].line - 1;
    return true;
}

// Block size of the streams the lookups read: an entry's text is collected
// from a few KiB of the file at most, so a smaller block than the module's
// saves copying.
constexpr std::size_t LOOKUP_BLOCK_SIZE = SHORT_WALK_BLOCK_SIZE;

// Runs lookup_entry for a key on a text stream over the file's bytes from a
// given offset: exactly what a viewport of that key shows, when the offset
// is where the piece that the key finds first begins.
//
// Starting there gives the same result as starting at the file's start.
// The stream's translation needs nothing of the bytes before the offset: a
// piece never begins between the CR and the LF of a pair (it begins after
// an LF, or where the piece before it reached the limit, which is at the
// CR when a CR LF pair comes next), and whether a 0x1A is dropped depends
// only on the file's end, which is the same. So the stream delivers the
// same pieces from there; the search takes the first of them, as the
// search from the start does, and the body that follows is read and
// collected alike.
class EntryLookup {
public:
    explicit EntryLookup(std::string_view bytes) : bytes_(bytes) {}

    struct Result {
        bool found = false;
        std::size_t length = 0;
    };

    // `text` receives the text when not null.
    Result run(std::string_view key, std::size_t offset, std::string* text) {
        if (offset == last_offset_ && key == last_key_ && text == nullptr) return last_;
        if (!stream_) stream_ = std::make_unique<TextStream>();
        char entryKey[ENTRY_KEY_SIZE] = {};
        std::memcpy(entryKey, key.data(), key.size());
        MemorySource source(bytes_.substr(offset));
        stream_->open_source(source, LOOKUP_BLOCK_SIZE);
        std::int32_t textLength = 0;
        Result result;
        result.found = lookup_entry(entryKey, *stream_, lineBuffer_, textBuffer_, textLength);
        stream_->close();
        result.length = static_cast<std::size_t>(textLength);
        if (text != nullptr) text->assign(textBuffer_, result.length);
        last_offset_ = offset;
        last_key_ = key;
        last_ = result;
        return result;
    }

private:
    std::string_view bytes_;
    std::unique_ptr<TextStream> stream_;
    LineBuffer lineBuffer_ = {};
    TextBuffer textBuffer_ = {};
    std::size_t last_offset_ = SIZE_MAX;
    std::string_view last_key_;
    Result last_;
};

// Reads a shown entry's text piece by piece as lookup_entry collects it,
// and on past the point where it stops, up to the entry's separator line
// or the file's end, to count what the stop loses.
class TextWalk {
public:
    // What became of a piece taken.
    enum class Taken {
        TEXT,  // a piece of the text (or the read that met the file's end, which adds nothing)
        LOST,  // read after the stop: what it holds is lost
        NONE,  // not the entry's: the separator line, or a read that stored nothing
    };

    TextWalk(FileAnalysis& analysis, std::size_t entry, std::string* text, bool count_lost)
        : analysis_(analysis), entry_(entry), text_(text), count_lost_(count_lost) {}

    // The entry line's first piece, read as the search reads it. The entry
    // line is copied as it is, never replaced by CR LF.
    void take_first(const Piece& piece) {
        length_ = piece.length;
        if (text_ != nullptr) append_piece(*text_, piece);
        last_shown_line_ = piece.line;
        last_shown_in_part_ = !piece.ends_line();
    }

    // The next piece, read as the body is read.
    Taken take(const Piece& piece, bool stored) {
        EntryInfo& entry = analysis_.entries[entry_];
        // The lookup's three tests, in its order: end of file, separator, size.
        if (piece.at_end) {
            const bool in_text = !stopped() && stored;
            if (!stopped()) entry.text_end = TextEnd::END_OF_FILE;
            finish();
            return in_text ? Taken::TEXT : Taken::NONE;
        }
        const bool separator = begins_with_separator(piece.content());
        if (separator && piece.column == 0) {
            if (!stopped()) entry.text_end = TextEnd::SEPARATOR;
            finish();
            return Taken::NONE;
        }
        if (!stopped() && (separator || length_ > static_cast<std::size_t>(TEXT_FILL_LIMIT))) {
            entry.text_end = separator ? TextEnd::PIECE_SEPARATOR : TextEnd::SIZE_LIMIT;
            entry.stop = static_cast<std::uint32_t>(analysis_.stops.size());
            TextStop& stop = analysis_.stops.emplace_back();
            stop.end_line = piece.line;
            stop.end_column = piece.column;
            stop.last_shown_line = last_shown_line_;
            stop.last_shown_in_part = last_shown_in_part_;
        }
        if (stopped()) {
            analysis_.stops[entry.stop].lost_bytes += body_contribution(piece);
            if (!count_lost_) finish();  // lost_bytes then counts the first piece lost alone
            return Taken::LOST;
        }
        length_ += body_contribution(piece);
        if (text_ != nullptr) append_body_piece(*text_, piece);
        last_shown_line_ = piece.line;
        last_shown_in_part_ = !piece.ends_line();
        return Taken::TEXT;
    }

    bool done() const { return done_; }
    std::size_t entry() const { return entry_; }

private:
    bool stopped() const { return analysis_.entries[entry_].stop != EntryInfo::NO_STOP; }

    // The walk read what the lookup reads, so its length is what the key
    // shows: the search met the entry line, so the lookup found it.
    void finish() {
        EntryInfo& entry = analysis_.entries[entry_];
        entry.shown_length = static_cast<std::uint16_t>(length_);
        entry.lookup_found = true;
        done_ = true;
    }

    FileAnalysis& analysis_;
    std::size_t entry_;
    std::string* text_;
    bool count_lost_;
    std::size_t length_ = 0;
    int last_shown_line_ = 0;
    bool last_shown_in_part_ = false;
    bool done_ = false;
};

// Walks an entry's text with a reader of its own, from its line, as far as
// the lookup reads it (an entry that another swallows: its lines are that
// entry's text).
void walk_alone(std::string_view bytes, FileAnalysis& analysis, std::size_t e, std::string* text) {
    const EntryInfo& entry = analysis.entries[e];
    PieceReader reader(bytes, static_cast<std::size_t>(entry.line_begin() - bytes.data()),
                       entry.line);
    TextWalk walk(analysis, e, text, false);
    Piece piece;
    if (!reader.read(SEARCH_READ_LIMIT, piece)) throw std::logic_error("entry line not met");
    walk.take_first(piece);
    while (!walk.done()) {
        const bool stored = reader.read(BODY_READ_LIMIT, piece);
        walk.take(piece, stored);
    }
}

// The file read once, a line at a time: each line with the pieces the
// search reads it in, each piece tested against every key at once, and the
// text of each entry that its key shows walked in step, so that each line
// is handed to the visitor with the pieces a viewport reads it in.
class ReadingPass {
public:
    ReadingPass(std::string_view bytes, FileAnalysis& analysis, const AnalysisOptions& options,
                LineVisitor* visitor, const EntryKeyTable& keys)
        : bytes_(bytes),
          analysis_(analysis),
          options_(options),
          visitor_(visitor),
          keys_(keys),
          search_(bytes),
          text_reader_(bytes),
          check_reader_(bytes),
          lookup_(bytes),
          progress_(options.done_before) {
        for (std::size_t length = 1; length <= MAX_KEY_LENGTH; ++length)
            unfound_[length] = keys.count_of_length(length);
    }

    bool first_piece_searched() const { return first_piece_searched_; }

    void run() {
        // A line that one read takes whole is that piece, as the stream's
        // rules make it; a longer one is read through the stream from its
        // start. With the texts kept (in tests), every such piece is read
        // through the stream as well, and must be the same.
        RawLines lines(bytes_);
        std::string_view text;
        bool has_end = false;
        int number = 0;
        while (lines.next(text, has_end)) {
            ++number;
            line_pieces_.clear();
            const auto offset = static_cast<std::size_t>(text.data() - bytes_.data());
            if (read_whole(text.size(), SEARCH_READ_LIMIT)) {
                line_pieces_.push_back(whole_line_piece(text, has_end, number, SEARCH_READ_LIMIT));
                if (options_.keep_texts) check_read_alike(line_pieces_.back(), offset);
            } else {
                search_.restart(offset, number, 0);
                Piece piece;
                while (search_.read(SEARCH_READ_LIMIT, piece)) {
                    line_pieces_.push_back(piece);
                    if (piece.at_end || piece.ends_line()) break;
                }
                if (line_pieces_.empty())
                    throw std::logic_error("the stream's lines are not the file's");
            }
            take_line(number);
        }
        if (next_entry_ != analysis_.entries.size())
            throw std::logic_error("an entry line was not met");
        // A walk still open meets the file's end with its next read.
        if (walk_ && !walk_->done()) text_reader_.restart(bytes_.size(), number + 1, 0);
        while (walk_ && !walk_->done()) {
            Piece piece;
            const bool stored = text_reader_.read(BODY_READ_LIMIT, piece);
            walk_->take(piece, stored);
        }
        if (options_.keep_texts)
            analysis_.line_search_begin.push_back(analysis_.search_pieces.size());
    }

private:
    void take_line(int number) {
        const Piece& first = line_pieces_.front();
        const Piece& last = line_pieces_.back();
        const std::string_view text(first.data,
                                    static_cast<std::size_t>(last.data + last.size - first.data));
        progress_.at(static_cast<std::size_t>(first.data - bytes_.data()));
        if (number == 1) first_piece_searched_ = !first.at_end;
        std::vector<EntryInfo>& entries = analysis_.entries;
        const bool entry_line = next_entry_ < entries.size() && entries[next_entry_].line == number;
        // A line that begins with its entry's key finds that key's holder
        // with no look-up.
        const EntryInfo* own =
            entry_line && !entries[next_entry_].indented ? &entries[next_entry_] : nullptr;
        for (const Piece& piece : line_pieces_) {
            probe(piece, own);
            own = nullptr;
        }

        if (entry_line) {
            const std::size_t e = next_entry_++;
            EntryInfo& entry = entries[e];
            entry.own_length =
                static_cast<std::uint8_t>(std::min<std::size_t>(first.length, first.size));
            entry.own_ends_line = first.ends_line();
            entry.own_at_end = first.at_end;
            entry.own_holds_nul = first.length < first.stored();
            if (entry.swallowed_by == 0 && !entry.key_too_long && shows_own_line(entry))
                start_walk(e);
        }

        viewport_.clear();
        const bool owned = walk_ && !walk_->done() && walk_line(number);
        const EntryInfo* owner = owned ? &entries[walk_->entry()] : nullptr;
        const std::span<const Piece> search(line_pieces_);
        const std::span<const Piece> viewport = owned ? std::span<const Piece>(viewport_) : search;
        if (options_.keep_texts) record_line(text, owned);
        if (visitor_ != nullptr) {
            LineVisit visit;
            visit.number = number;
            visit.text = text;
            visit.has_end = last.ends_line();
            visit.search = search;
            visit.viewport = viewport;
            visit.owner = owner;
            visit.plain = is_plain_ascii(text);
            visitor_->visit_line(analysis_, visit);
        }
    }

    // Whether the first piece of the entry's line is the one its key finds
    // (found while this line's pieces were tested).
    bool shows_own_line(EntryInfo& entry) const {
        if (entry.key().empty())
            return entry.line == 1 && first_piece_searched_;  // the first piece
        const EntryInfo& holder = analysis_.entries[entry.holder];
        entry.shown = holder.found_line == entry.line && holder.found_column == 0;
        return entry.shown;
    }

    // Tests a piece against every key: the search's test (a piece begins
    // with a key, which holds no NUL, when the bytes before the piece's NUL
    // begin with it). The first entry of a key holds what the key finds.
    // The search stops at the read that sets the end-of-file indicator and
    // looks at nothing it stored.
    // `own`: the entry whose line the piece begins, with its key.
    void probe(const Piece& piece, const EntryInfo* own) {
        if (piece.at_end) return;
        const std::string_view text = piece.content().substr(0, piece.length);
        if (!keys_.may_begin_a_key(text)) return;
        const std::size_t longest = std::min(text.size(), MAX_KEY_LENGTH);
        const std::size_t own_length = own != nullptr && !own->key_too_long ? own->key().size() : 0;
        for (std::size_t length = 1; length <= longest; ++length) {
            if (is_blank(text[length - 1])) break;  // no key holds a blank
            if (unfound_[length] == 0) continue;    // every key of this length is found
            const std::uint32_t first =
                length == own_length ? own->holder : keys_.find(text.substr(0, length));
            if (first == EntryKeyTable::NONE) continue;
            EntryInfo& holder = analysis_.entries[first];
            if (holder.found_line != 0) continue;
            --unfound_[length];
            holder.found_line = piece.line;
            holder.found_column = piece.column;
            holder.found_in_character = piece.column > 0 && piece.size > 0 &&
                                        (static_cast<unsigned char>(piece.data[0]) & 0xC0) == 0x80;
            look_up_found(first, piece);
        }
    }

    // What the key of entries[first] shows, found at `piece`. A key that
    // finds the entry line of an entry of its own is measured by that
    // entry's walk, unless the texts are kept (then both, and they must
    // agree); any other runs lookup_entry from the piece.
    void look_up_found(std::size_t first, const Piece& piece) {
        EntryInfo& holder = analysis_.entries[first];
        const std::vector<EntryInfo>& entries = analysis_.entries;
        const bool at_entry_line = piece.column == 0 && next_entry_ < entries.size() &&
                                   entries[next_entry_].line == piece.line &&
                                   entries[next_entry_].key() == holder.key();
        if (at_entry_line && !options_.keep_texts) return;
        const auto offset = static_cast<std::size_t>(piece.data - bytes_.data());
        std::string* text = options_.keep_texts ? &analysis_.texts[first].shown : nullptr;
        const EntryLookup::Result result = lookup_.run(holder.key(), offset, text);
        holder.lookup_found = result.found;
        holder.shown_length = static_cast<std::uint16_t>(result.length);
    }

    void start_walk(std::size_t e) {
        std::string* text = options_.keep_texts ? &analysis_.texts[e].walked : nullptr;
        walk_.emplace(analysis_, e, text, true);
        walk_starting_ = true;
    }

    // Whether the body reads the line in one piece, the one the search read:
    // a line that one read of either limit stores whole, line end included
    // (without one, the body's read must not fill its limit, or it would
    // not meet the file's end as the search's does). Each read starts at
    // the line's first byte and stops at the same LF or the same end.
    bool read_alike_by_body() const {
        return line_pieces_.size() == 1 && read_whole(line_pieces_.front().size, BODY_READ_LIMIT);
    }

    // Takes one piece of the walk; whether the line is the text's.
    bool take_walked(const Piece& piece, bool stored) {
        const TextWalk::Taken taken = walk_->take(piece, stored);
        if (taken == TextWalk::Taken::TEXT) viewport_.push_back(piece);
        return taken != TextWalk::Taken::NONE;
    }

    // Reads the walk's pieces of line `number` (in step: the walk has read
    // every line before it) into viewport_; whether its text holds the line.
    // A short line's piece is the search's; a long line is read by the body
    // from its start, as the lookup reads it.
    bool walk_line(int number) {
        const Piece& first = line_pieces_.front();
        const auto offset = static_cast<std::size_t>(first.data - bytes_.data());
        bool owned = false;
        if (walk_starting_) {
            // The entry line's first piece is read as the search reads it.
            walk_starting_ = false;
            walk_->take_first(first);
            viewport_.push_back(first);
            if (first.ends_line()) return true;
            owned = true;
            text_reader_.restart(offset + first.size, number, first.size);
        } else if (read_alike_by_body()) {
            Piece piece = first;
            piece.limit = static_cast<std::uint16_t>(BODY_READ_LIMIT);
            if (options_.keep_texts) check_read_alike(piece, offset);
            return take_walked(piece, true);
        } else {
            text_reader_.restart(offset, number, 0);
        }
        Piece piece;
        while (!walk_->done()) {
            const bool stored = text_reader_.read(BODY_READ_LIMIT, piece);
            owned = take_walked(piece, stored) || owned;
            if (piece.ends_line()) break;
        }
        return owned;
    }

    // With the texts kept (in tests), a piece taken whole from a line is
    // read through the stream as well, and must be the same.
    void check_read_alike(const Piece& piece, std::size_t offset) {
        check_reader_.restart(offset, piece.line, 0);
        Piece read;
        const bool stored = check_reader_.read(piece.limit, read);
        if (!stored || read.data != piece.data || read.size != piece.size ||
            read.length != piece.length || read.has_line_end != piece.has_line_end ||
            read.at_end != piece.at_end)
            throw std::logic_error("the stream reads a short line unlike its whole piece");
    }

    void record_line(std::string_view text, bool owned) {
        analysis_.lines.push_back({text});
        analysis_.line_search_begin.push_back(analysis_.search_pieces.size());
        analysis_.search_pieces.insert(analysis_.search_pieces.end(), line_pieces_.begin(),
                                       line_pieces_.end());
        FileAnalysis::PieceRun run;
        run.begin = run.end = static_cast<std::uint32_t>(analysis_.text_pieces.size());
        if (owned) {
            analysis_.text_pieces.insert(analysis_.text_pieces.end(), viewport_.begin(),
                                         viewport_.end());
            run.end = static_cast<std::uint32_t>(analysis_.text_pieces.size());
        }
        analysis_.line_text_run.push_back(run);
        analysis_.text_owner.push_back(owned ? static_cast<int>(walk_->entry()) : -1);
    }

    std::string_view bytes_;
    FileAnalysis& analysis_;
    const AnalysisOptions& options_;
    LineVisitor* visitor_;
    const EntryKeyTable& keys_;
    PieceReader search_;        // for long lines
    PieceReader text_reader_;   // for the long lines of a walk
    PieceReader check_reader_;  // with the texts kept
    EntryLookup lookup_;
    PassProgress progress_;
    std::vector<Piece> line_pieces_;
    std::vector<Piece> viewport_;
    std::size_t next_entry_ = 0;
    std::optional<TextWalk> walk_;
    bool walk_starting_ = false;
    bool first_piece_searched_ = false;
    // The keys of each length that no piece has begun with yet: once all of
    // a length are found, pieces are no longer tested for them.
    std::array<std::uint32_t, MAX_KEY_LENGTH + 1> unfound_{};
};

// Where the search first meets each of a set of keys that are no entry's
// (beginnings of entry lines, the first key without a byte order mark): a
// pass of the search of its own, which ends as soon as every key is found.
class FirstPieces {
public:
    struct Found {
        std::size_t offset = SIZE_MAX;  // of the piece in the file; SIZE_MAX for none
        int line = 0;
    };

    void want(std::string_view key) {
        if (key.empty() || !index_.insert(key, found_.size())) return;
        found_.emplace_back();
        lengths_ |= std::uint32_t{1} << key.size();
    }

    void resolve(std::string_view bytes, const AnalysisOptions& options) {
        std::size_t missing = found_.size();
        if (missing == 0) return;
        PassProgress progress(options.done_before);
        PieceReader reader(bytes);
        Piece piece;
        while (missing > 0 && reader.read(SEARCH_READ_LIMIT, piece) && !piece.at_end) {
            if (piece.column == 0) progress.at(static_cast<std::size_t>(piece.data - bytes.data()));
            const std::string_view text = piece.content().substr(0, piece.length);
            const std::size_t longest = std::min(text.size(), MAX_KEY_LENGTH);
            for (std::size_t length = 1; length <= longest; ++length) {
                if ((lengths_ >> length & 1) == 0) continue;
                tool_work().keys_probed += 1;
                const std::size_t* at = index_.find(text.substr(0, length));
                if (at == nullptr || found_[*at].offset != SIZE_MAX) continue;
                found_[*at] = {static_cast<std::size_t>(piece.data - bytes.data()), piece.line};
                --missing;
            }
        }
    }

    // What the search found for a key asked for, after resolve().
    Found first(std::string_view key) const {
        const std::size_t* at = index_.find(key);
        if (at == nullptr) throw std::logic_error("key not asked for");
        return found_[*at];
    }

private:
    ShortKeyMap index_;
    std::vector<Found> found_;
    std::uint32_t lengths_ = 0;
};

// The shortest beginning of the entry line, at most MAX_KEY_LENGTH bytes and
// without its line end, whose first matching piece is the entry line's
// first piece; `reachable` when one exists.
void find_reaching_key(std::string_view bytes, const FirstPieces& firsts, bool first_piece_searched,
                       EntryInfo& entry) {
    if (entry.own_at_end) return;  // never searched
    const std::string_view line(entry.line_begin(), entry.own_length);
    const auto own = static_cast<std::size_t>(entry.line_begin() - bytes.data());
    const std::size_t longest = std::min(MAX_KEY_LENGTH, line.size());
    // A longer beginning is shared by fewer pieces, so the first piece it
    // finds is never an earlier one: the lengths that reach the entry line
    // run from the shortest one to `longest`, and a binary search finds it.
    std::size_t low = 1, high = longest + 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (firsts.first(line.substr(0, middle)).offset == own)
            high = middle;
        else
            low = middle + 1;
    }
    if (low <= longest) {
        entry.reachable = true;
        entry.reaching_length = static_cast<std::uint8_t>(low);
    } else if (own == 0 && first_piece_searched) {
        entry.reachable = true;  // the empty key takes the file's first piece
        entry.reaching_length = 0;
    }
}

}  // namespace

bool is_separator_line(std::string_view text) { return begins_with_separator(text); }

bool is_plain_ascii(std::string_view text) {
    // A byte is below 0x20 when subtracting 0x20 borrows into its high
    // bit, and 0x7F or above when adding 0x01 carries into it or it is set.
    constexpr std::uint64_t ONES = 0x0101010101010101ULL, HIGHS = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= text.size(); at += 8) {
        std::memcpy(&word, text.data() + at, 8);
        if ((((word - ONES * 0x20) | (word + ONES)) | word) & HIGHS) {
            // A borrow or carry may spill into the next byte only from a
            // byte that fails itself, so a clean word is exact; a failing
            // one is judged byte by byte.
            for (std::size_t i = at; i < at + 8; ++i)
                if (text[i] < 0x20 || text[i] > 0x7E) return false;
        }
    }
    for (; at < text.size(); ++at)
        if (text[at] < 0x20 || text[at] > 0x7E) return false;
    return true;
}

const TextStop& FileAnalysis::stop_of(const EntryInfo& entry) const { return stops.at(entry.stop); }

const EntryInfo* FileAnalysis::entry_at(int line) const {
    const auto at = std::lower_bound(entries.begin(), entries.end(), line,
                                     [](const EntryInfo& entry, int l) { return entry.line < l; });
    return at != entries.end() && at->line == line && at->swallowed_by == 0 ? &*at : nullptr;
}

std::span<const Piece> FileAnalysis::search_pieces_of(int line) const {
    const std::size_t at = static_cast<std::size_t>(line - 1);
    return std::span<const Piece>(search_pieces)
        .subspan(line_search_begin[at], line_search_begin[at + 1] - line_search_begin[at]);
}

std::span<const Piece> FileAnalysis::text_pieces_of(int line) const {
    const PieceRun& run = line_text_run[static_cast<std::size_t>(line - 1)];
    return std::span<const Piece>(text_pieces).subspan(run.begin, run.end - run.begin);
}

std::span<const Piece> FileAnalysis::viewport_pieces_of(int line) const {
    const std::size_t at = static_cast<std::size_t>(line - 1);
    if (text_owner[at] >= 0) return text_pieces_of(line);
    return search_pieces_of(line);
}

FileAnalysis analyse_error_file(std::string_view bytes, const AnalysisOptions& options,
                                LineVisitor* visitor) {
    FileAnalysis analysis;
    read_entries(bytes, analysis, options);
    std::vector<EntryInfo>& entries = analysis.entries;
    std::optional<EntryKeyTable> table(std::in_place, entries);
    // The swallowed entries' keys are keys too, and they move the others.
    if (analysis.may_swallow && add_swallowed_entries(bytes, entries, *table, options))
        table.emplace(entries);
    if (options.keep_texts) analysis.texts.resize(entries.size());
    bool first_piece_searched = false;  // the search reads the file's first piece
    {
        ReadingPass pass(bytes, analysis, options, visitor, *table);
        pass.run();
        first_piece_searched = pass.first_piece_searched();
    }
    table.reset();  // every entry knows its key's holder now

    EntryLookup lookup(bytes);
    std::vector<std::size_t>
        measured;  // swallowed entries their keys show, for measure_swallowed_texts
    std::vector<std::size_t> unshown;
    // A shown entry's results are its key's, held by the key's first entry.
    const auto give_to_holder = [&entries](std::size_t e) {
        EntryInfo& holder = entries[entries[e].holder];
        if (&holder == &entries[e]) return;
        holder.lookup_found = entries[e].lookup_found;
        holder.shown_length = entries[e].shown_length;
    };
    for (std::size_t e = 0; e < entries.size(); ++e) {
        EntryInfo& entry = entries[e];
        if (entry.key_too_long) {
            unshown.push_back(e);
            continue;
        }
        if (entry.key().empty()) {
            // The empty key takes the file's first piece; a viewport of an
            // entry on line 1 shows what its walk measured.
            if (first_piece_searched) {
                entry.found_line = 1;
                entry.found_column = 0;
                const bool walked = entry.line == 1 && entry.swallowed_by == 0;
                if (!walked || options.keep_texts) {
                    std::string* text = options.keep_texts ? &analysis.texts[e].shown : nullptr;
                    const EntryLookup::Result result = lookup.run(entry.key(), 0, text);
                    if (!walked) {
                        entry.lookup_found = result.found;
                        entry.shown_length = static_cast<std::uint16_t>(result.length);
                    }
                }
            }
        } else {
            const EntryInfo& holder = entries[entry.holder];
            entry.found_line = holder.found_line;
            entry.found_column = holder.found_column;
            entry.found_in_character = holder.found_in_character;
        }
        entry.shown = entry.found_line == entry.line && entry.found_column == 0;
        if (!entry.shown) {
            unshown.push_back(e);
            continue;
        }
        entry.reachable = true;
        entry.reaching_is_key = true;
        if (entry.swallowed_by == 0) {
            give_to_holder(e);
            continue;
        }
        // A swallowed entry that its key shows is measured with the others
        // of its run (see swallowed_texts.h), unless the texts are kept,
        // when it is walked as well and the two must agree; one with a long
        // entry line is walked alone.
        if (entry.own_ends_line) measured.push_back(e);
        if (!entry.own_ends_line || options.keep_texts)
            walk_alone(bytes, analysis, e,
                       options.keep_texts ? &analysis.texts[e].walked : nullptr);
        if (!entry.own_ends_line) give_to_holder(e);
    }

    if (!measured.empty()) {
        std::vector<std::pair<std::size_t, TextEnd>> walked;
        for (std::size_t e : measured)
            walked.emplace_back(entries[e].shown_length, entries[e].text_end);
        measure_swallowed_texts(bytes, analysis, measured);
        for (std::size_t e : measured) give_to_holder(e);
        if (options.keep_texts)
            for (std::size_t i = 0; i < measured.size(); ++i)
                if (entries[measured[i]].shown_length != walked[i].first ||
                    entries[measured[i]].text_end != walked[i].second)
                    throw std::logic_error(
                        "the measure of a swallowed entry disagrees with the walk");
    }

    // Every entry of a key shows what the one its key finds shows.
    for (std::size_t e = 0; e < entries.size(); ++e) {
        EntryInfo& entry = entries[e];
        if (entry.key_too_long || entry.key().empty()) continue;
        const std::size_t first = entry.holder;
        if (first == e) continue;
        entry.lookup_found = entries[first].lookup_found;
        entry.shown_length = entries[first].shown_length;
        if (options.keep_texts)
            analysis.texts[analysis.index_of(entry)].shown = analysis.texts[first].shown;
    }
    if (options.keep_texts) {
        // The walk reads the pieces as the lookup does; the text it builds
        // must be the lookup's, or every claim about the entry is wrong.
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (!entries[e].shown) continue;
            if (entries[e].key().empty() || entries[e].holder != e) {
                // Looked up only from its holder's find, or not at all.
                const auto offset =
                    static_cast<std::size_t>(entries[e].line_begin() - bytes.data());
                lookup.run(entries[e].key(), offset, &analysis.texts[e].shown);
            }
            if (analysis.texts[e].walked != analysis.texts[e].shown)
                throw std::logic_error("the walk disagrees with the lookup");
        }
    }

    // The beginnings of the entry lines whose own key does not show them,
    // and the first key as an author sees it, in one more search.
    constexpr std::size_t MARK_LENGTH = sizeof UTF8_BYTE_ORDER_MARK - 1;
    const bool marked_first_key = analysis.raw.byte_order_mark && !entries.empty() &&
                                  entries[0].line == 1 && entries[0].key().size() > MARK_LENGTH &&
                                  entries[0].key().size() - MARK_LENGTH <= MAX_KEY_LENGTH;
    FirstPieces firsts;
    for (std::size_t e : unshown) {
        const EntryInfo& entry = entries[e];
        if (entry.own_at_end) continue;
        const std::string_view line(entry.line_begin(), entry.own_length);
        for (std::size_t length = 1; length <= std::min(MAX_KEY_LENGTH, line.size()); ++length)
            firsts.want(line.substr(0, length));
    }
    if (marked_first_key) firsts.want(entries[0].key().substr(MARK_LENGTH));
    firsts.resolve(bytes, options);
    for (std::size_t e : unshown)
        find_reaching_key(bytes, firsts, first_piece_searched, entries[e]);

    // An editor hides a byte order mark; the lookup compares it like any
    // other bytes, so the key an author sees finds something else.
    if (analysis.raw.byte_order_mark && !entries.empty() && entries[0].line == 1 &&
        entries[0].key().size() > MARK_LENGTH) {
        analysis.visible_first_key = entries[0].key().substr(MARK_LENGTH);
        if (marked_first_key)
            analysis.visible_first_key_line = firsts.first(analysis.visible_first_key).line;
    }
    return analysis;
}
