#include "tools/entry_analysis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "lookup/entry_lookup.h"
#include "tools/line_blanks.h"
#include "tools/short_key_map.h"
#include "tools/swallowed_entries.h"
#include "tools/swallowed_texts.h"
#include "tools/work_counter.h"

namespace {

bool begins_with_separator(std::string_view bytes) {
    return bytes.substr(0, ENTRY_SEPARATOR_LENGTH) == ENTRY_SEPARATOR;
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

// A line's pieces lie one after another in the file, so its text is the
// run of bytes from its first piece to the end of its last one.
std::vector<FileLine> lines_of(const std::vector<Piece>& pieces, std::size_t line_count) {
    std::vector<FileLine> lines;
    lines.reserve(line_count);
    const char* begin = nullptr;
    std::size_t size = 0;
    for (const Piece& piece : pieces) {
        if (begin == nullptr) begin = piece.content().data();
        size += piece.content().size();
        if (piece.ends_line()) {
            lines.push_back({std::string_view(begin, size)});
            begin = nullptr;
            size = 0;
        }
    }
    if (begin != nullptr && size > 0) lines.push_back({std::string_view(begin, size)});
    return lines;
}

void split_entry_line(std::string_view text, EntryInfo& entry) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t key_begin = at;
    while (at < text.size() && !is_blank(text[at]) && text[at] != '\0') ++at;
    entry.key = text.substr(key_begin, at - key_begin);
    // A key that ends at a NUL is followed by the title at once: the NUL and
    // what follows it stay in the title, where a reader can see them.
    while (at < text.size() && is_blank(text[at])) ++at;
    entry.title = text.substr(at);
    while (!entry.title.empty() && is_blank(entry.title.back())) entry.title.remove_suffix(1);
    entry.key_too_long = entry.key.size() > MAX_KEY_LENGTH;
}

std::vector<EntryInfo> entries_of(const std::vector<FileLine>& lines) {
    // An entry follows the file's start or a separator line: counting
    // those first spares the moves of a growing vector.
    std::size_t most = 1;
    for (const FileLine& line : lines) most += is_separator_line(line.text) ? 1 : 0;
    std::vector<EntryInfo> entries;
    entries.reserve(std::min(most, lines.size()));
    bool expect_entry = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string_view text = lines[i].text;
        if (is_separator_line(text)) {
            if (!expect_entry) entries.back().last_line = number - 1;
            expect_entry = true;
            continue;
        }
        if (!expect_entry || is_blank_line(text)) continue;
        EntryInfo entry;
        entry.line = number;
        split_entry_line(text, entry);
        entries.push_back(std::move(entry));
        expect_entry = false;
    }
    if (!expect_entry) entries.back().last_line = static_cast<int>(lines.size());
    return entries;
}

// Adds the entries that others swallow, each running to the line before
// the next one or to the end of the entry that swallows it.
void add_swallowed_entries(const std::vector<FileLine>& lines, std::vector<EntryInfo>& entries) {
    const std::vector<SwallowedLine> swallowed = find_swallowed_entries(lines, entries);
    if (swallowed.empty()) return;
    std::vector<EntryInfo> all;
    all.reserve(entries.size() + swallowed.size());
    std::size_t next = 0;
    for (EntryInfo& entry : entries) {
        const int last_line = entry.last_line;
        const int owner_line = entry.line;
        all.push_back(std::move(entry));
        EntryInfo* before = &all.back();
        for (; next < swallowed.size() && swallowed[next].swallowed_by == owner_line &&
               swallowed[next].line <= last_line;
             ++next) {
            EntryInfo meant;
            meant.line = swallowed[next].line;
            split_entry_line(lines[static_cast<std::size_t>(meant.line - 1)].text, meant);
            meant.swallowed_by = swallowed[next].swallowed_by;
            meant.look_alike_line = swallowed[next].look_alike_line;
            meant.last_line = last_line;
            if (before->swallowed_by != 0) before->last_line = meant.line - 1;
            all.push_back(std::move(meant));
            before = &all.back();
        }
    }
    entries = std::move(all);
}

// Where the lookup's search first meets each key asked about: the search's
// own test (a piece begins with a key, which holds no NUL, when the bytes
// before the piece's NUL begin with it), made for all keys at once in one
// pass over the pieces instead of a pass for each key. Keys are asked for
// first (want), found together (resolve), then read (first_piece).
class FirstPieceIndex {
public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    // `pieces`: the file read with SEARCH_READ_LIMIT from its start; they,
    // and the bytes of every key asked for, must outlive the index.
    explicit FirstPieceIndex(const std::vector<Piece>& pieces) : pieces_(pieces) {
        // The search stops at the read that sets the end-of-file indicator
        // and looks at nothing it stored.
        while (searched_ < pieces_.size() && !pieces_[searched_].at_end) ++searched_;
    }

    // Asks for `key` (at most MAX_KEY_LENGTH bytes, no NUL).
    void want(std::string_view key) {
        if (key.empty() || !found_.insert(key, NONE)) return;
        pending_lengths_[key.size()] = true;
        starts_[start_of(key)] = true;
    }

    // Finds the first piece of every key asked for since the last call.
    void resolve() {
        std::vector<std::size_t> lengths;
        for (std::size_t length = 1; length < pending_lengths_.size(); ++length)
            if (pending_lengths_[length]) lengths.push_back(length);
        pending_lengths_.fill(false);
        if (lengths.empty()) return;
        for (std::size_t i = 0; i < searched_; ++i) {
            if (i + LOOK_AHEAD < searched_) {
                const Piece& ahead = pieces_[i + LOOK_AHEAD];
                if (may_begin_a_key(ahead.content().substr(0, ahead.length)))
                    for (std::size_t length : lengths)
                        if (ahead.length >= length) found_.prefetch(ahead.content().substr(0, length));
            }
            const Piece& piece = pieces_[i];
            // Most pieces begin with bytes no key begins with (blanks, hyphens):
            // they are passed over without a look-up.
            if (!may_begin_a_key(piece.content().substr(0, piece.length))) continue;
            for (std::size_t length : lengths) {
                if (piece.length < length) break;
                tool_work().keys_probed += 1;
                std::size_t* const first = found_.find(piece.content().substr(0, length));
                if (first != nullptr && *first == NONE) *first = i;
            }
        }
        // Keys asked for later are looked for in a pass of their own; those
        // of lengths already passed over keep what they have.
        found_.for_each_value([](std::size_t& first) {
            if (first == NONE) first = NOT_PRESENT;
        });
    }

    // How far ahead of its look-ups a loop over keys has their slots
    // fetched (see ShortKeyMap::prefetch).
    static constexpr std::size_t LOOK_AHEAD = 16;

    void reserve(std::size_t keys) { found_.reserve(keys); }
    void prefetch(std::string_view key) const { found_.prefetch(key); }

    // Index of the first piece the search takes for a key asked for and
    // resolved, or NONE when the search finds nothing.
    std::size_t first_piece(std::string_view key) const {
        if (key.empty()) return searched_ > 0 ? 0 : NONE;   // the empty key takes the first piece
        const std::size_t* const first = found_.find(key);
        if (first == nullptr || *first == NONE) throw std::logic_error("key not resolved");
        return *first == NOT_PRESENT ? NONE : *first;
    }

private:
    static constexpr std::size_t NOT_PRESENT = static_cast<std::size_t>(-2);
    const std::vector<Piece>& pieces_;
    std::size_t searched_ = 0;
    // A key's mark: its byte for a key of one byte, else 256 and its first
    // two bytes.
    static std::size_t start_of(std::string_view key) {
        const auto first = static_cast<unsigned char>(key[0]);
        return key.size() < 2 ? first : 256 + (first << 8 | static_cast<unsigned char>(key[1]));
    }

    // Whether some key asked for may begin `text` (a piece's bytes before
    // its NUL): a key of one byte that is its first, or a longer one that
    // shares its first two.
    bool may_begin_a_key(std::string_view text) const {
        if (text.empty()) return false;
        if (starts_[static_cast<unsigned char>(text[0])]) return true;
        return text.size() >= 2 && starts_[start_of(text.substr(0, 2))];
    }

    ShortKeyMap found_;   // the first piece of each key asked for
    std::array<bool, ENTRY_KEY_SIZE> pending_lengths_{};
    // starts_[start_of(key)] for every key asked for: a piece can begin with
    // one only when its own first byte, or first two, are marked.
    std::vector<bool> starts_ = std::vector<bool>(256 + 65536, false);
};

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
    explicit EntryLookup(std::string_view bytes) : bytes_(bytes), stream_(std::make_unique<TextStream>()) {}

    void run(std::string_view key, std::size_t offset, bool& found, std::string& text) {
        char entryKey[ENTRY_KEY_SIZE] = {};
        std::memcpy(entryKey, key.data(), key.size());
        MemorySource source(bytes_.substr(offset));
        stream_->open_source(source, LOOKUP_BLOCK_SIZE);
        std::int32_t textLength = 0;
        found = lookup_entry(entryKey, *stream_, lineBuffer_, textBuffer_, textLength);
        stream_->close();
        text.assign(textBuffer_, static_cast<std::size_t>(textLength));
    }

private:
    std::string_view bytes_;
    std::unique_ptr<TextStream> stream_;
    LineBuffer lineBuffer_ = {};
    TextBuffer textBuffer_ = {};
};

// Sets entry.reaching_key to the shortest beginning of its entry line, at
// most MAX_KEY_LENGTH bytes and without its line end, whose first matching
// piece is `own`, the entry line's first piece; `reachable` when one exists.
void find_reaching_key(const FirstPieceIndex& index, const Piece& own_piece, std::size_t own, EntryInfo& entry) {
    if (own_piece.at_end) return;   // never searched
    // A key is taken from the line's text, never its line end.
    const std::string_view line = own_piece.content().substr(0, own_piece.length);
    const std::size_t longest = std::min(MAX_KEY_LENGTH, line.size());
    // A longer beginning is shared by fewer pieces, so the first piece it
    // finds is never an earlier one: the lengths that reach `own` run from
    // the shortest one to `longest`, and a binary search finds it.
    std::size_t low = 1, high = longest + 1;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (index.first_piece(line.substr(0, middle)) == own)
            high = middle;
        else
            low = middle + 1;
    }
    if (low <= longest) {
        entry.reachable = true;
        entry.reaching_key = line.substr(0, low);
    } else if (index.first_piece("") == own) {
        entry.reachable = true;   // the empty key takes the file's first piece
        entry.reaching_key = {};
    }
}

// Reads the entry's text piece by piece as lookup_entry collects it, and on
// past the point where it stops, up to the entry's separator line or the
// file's end, to count what the stop loses. Returns the pieces the text is
// made of, the one the end of the file cut short included; `lost_lines`
// receives the line of each piece read after the stop.
//
// `reader` serves every shown entry in turn, in file order: each walk ends
// at or before the separator line in front of the next entry, and pieces
// always break at line ends, so reading on reaches the next entry line's
// start exactly, as the search does.
// The text is built only when `keep_text`; its length is counted always.
std::size_t walk_entry_text(PieceReader& reader, EntryInfo& entry, std::vector<int>& lost_lines,
                            std::vector<Piece>& read, bool keep_text, bool count_lost = true) {
    Piece piece;
    do {
        if (!reader.read(SEARCH_READ_LIMIT, piece)) throw std::logic_error("entry line not met");
    } while (piece.line != entry.line || piece.column != 0);

    // The entry line is copied as it is, never replaced by CR LF.
    entry.walked_text.clear();
    std::size_t length = piece.length;
    if (keep_text) append_piece(entry.walked_text, piece);
    entry.last_shown_line = piece.line;
    entry.last_shown_in_part = !piece.ends_line();
    read.push_back(piece);

    bool stopped = false;
    for (;;) {
        const bool stored = reader.read(BODY_READ_LIMIT, piece);
        // The lookup's three tests, in its order: end of file, separator, size.
        if (piece.at_end) {
            if (!stopped) {
                entry.text_end = TextEnd::END_OF_FILE;
                if (stored) read.push_back(piece);
            }
            break;
        }
        const bool separator = begins_with_separator(piece.content());
        if (separator && piece.column == 0) {
            if (!stopped) entry.text_end = TextEnd::SEPARATOR;
            break;
        }
        if (!stopped && (separator || length > static_cast<std::size_t>(TEXT_FILL_LIMIT))) {
            stopped = true;
            entry.text_end = separator ? TextEnd::PIECE_SEPARATOR : TextEnd::SIZE_LIMIT;
            entry.end_line = piece.line;
            entry.end_column = piece.column;
        }
        if (stopped) {
            entry.lost_bytes += body_contribution(piece);
            lost_lines.push_back(piece.line);
            if (!count_lost) break;   // lost_bytes then counts the first piece lost alone
            continue;
        }
        length += body_contribution(piece);
        if (keep_text) append_body_piece(entry.walked_text, piece);
        entry.last_shown_line = piece.line;
        entry.last_shown_in_part = !piece.ends_line();
        read.push_back(piece);
    }
    return length;
}

}   // namespace

bool is_separator_line(std::string_view text) { return begins_with_separator(text); }

std::span<const Piece> FileAnalysis::search_pieces_of(int line) const {
    const std::size_t at = static_cast<std::size_t>(line - 1);
    return std::span<const Piece>(search_pieces).subspan(line_search_begin[at],
                                                         line_search_begin[at + 1] - line_search_begin[at]);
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

FileAnalysis analyse_error_file(std::string_view bytes, const AnalysisOptions& options) {
    FileAnalysis analysis;
    // The lines' texts show the marks and where lines begin (see
    // check_raw_marks() in file_check.cpp), so the summary is enough.
    analysis.raw = scan_raw_bytes(bytes, RawDetail::summary);

    {
        // A line yields one piece for every SEARCH_READ_LIMIT - 1 bytes it
        // holds, and one more for its end: reserving that many spares the
        // copies of a growing vector (pages never touched cost nothing).
        const auto line_count = static_cast<std::size_t>(analysis.raw.line_count);
        analysis.search_pieces.reserve(line_count + bytes.size() / (SEARCH_READ_LIMIT - 1) + 2);
        analysis.text_pieces.reserve(line_count + bytes.size() / (BODY_READ_LIMIT - 1) + 2);
        PieceReader reader(bytes);
        Piece piece;
        while (reader.read(SEARCH_READ_LIMIT, piece)) {
            analysis.search_pieces.push_back(piece);
            if (piece.at_end) break;
        }
    }
    analysis.lines = lines_of(analysis.search_pieces, static_cast<std::size_t>(analysis.raw.line_count));
    analysis.entries = entries_of(analysis.lines);
    add_swallowed_entries(analysis.lines, analysis.entries);

    analysis.line_text_run.resize(analysis.lines.size());
    analysis.text_owner.assign(analysis.lines.size(), -1);
    // The first piece of each line, where an entry line's key is compared.
    std::vector<std::size_t>& line_first_piece = analysis.line_search_begin;
    line_first_piece.assign(analysis.lines.size() + 1, analysis.search_pieces.size());
    for (std::size_t i = analysis.search_pieces.size(); i-- > 0;) {
        const auto line = static_cast<std::size_t>(analysis.search_pieces[i].line - 1);
        if (line < analysis.lines.size()) line_first_piece[line] = i;
    }

    // Every key, then the beginnings of the entry lines whose own key does
    // not show them, are looked for in one pass each.
    FirstPieceIndex index(analysis.search_pieces);
    index.reserve(analysis.entries.size() + 1);
    const auto prefetch_key_after = [&analysis, &index](std::size_t e) {
        if (e + FirstPieceIndex::LOOK_AHEAD < analysis.entries.size())
            index.prefetch(analysis.entries[e + FirstPieceIndex::LOOK_AHEAD].key);
    };
    for (std::size_t e = 0; e < analysis.entries.size(); ++e) {
        prefetch_key_after(e);
        if (!analysis.entries[e].key_too_long) index.want(analysis.entries[e].key);
    }
    constexpr std::size_t MARK_LENGTH = sizeof UTF8_BYTE_ORDER_MARK - 1;
    const bool marked_first_key = analysis.raw.byte_order_mark && !analysis.entries.empty() &&
                                  analysis.entries[0].line == 1 && analysis.entries[0].key.size() > MARK_LENGTH &&
                                  analysis.entries[0].key.size() - MARK_LENGTH <= MAX_KEY_LENGTH;
    if (marked_first_key) index.want(std::string_view(analysis.entries[0].key).substr(MARK_LENGTH));
    index.resolve();
    for (const EntryInfo& entry : analysis.entries) {
        const std::size_t own = line_first_piece[static_cast<std::size_t>(entry.line - 1)];
        const bool shown = !entry.key_too_long && index.first_piece(entry.key) == own &&
                           analysis.search_pieces[own].column == 0;
        if (shown) continue;
        const std::string_view line =
            analysis.search_pieces[own].content().substr(0, analysis.search_pieces[own].length);
        for (std::size_t length = 1; length <= std::min(MAX_KEY_LENGTH, line.size()); ++length)
            index.want(line.substr(0, length));
    }
    index.resolve();
    EntryLookup lookup(bytes);
    PieceReader text_reader(bytes);
    // Duplicate keys are read once. Only the first entry of a key can be
    // the one it shows, so a text not kept is needed no longer than that.
    struct LookedUp {
        bool found = false;
        std::size_t length = 0;
        std::string text;
    };
    std::unordered_map<std::size_t, LookedUp> looked_up;   // by the piece found: the text begins there
    std::vector<std::size_t> measured_entries;
    std::vector<Piece> text_pieces;   // those of one entry's walk
    for (std::size_t e = 0; e < analysis.entries.size(); ++e) {
        prefetch_key_after(e);
        EntryInfo& entry = analysis.entries[e];
        const std::size_t own = line_first_piece[static_cast<std::size_t>(entry.line - 1)];
        if (entry.key_too_long) {
            find_reaching_key(index, analysis.search_pieces[own], own, entry);
            continue;
        }

        const std::size_t found_index = index.first_piece(entry.key);
        if (found_index != FirstPieceIndex::NONE) {
            entry.found_line = analysis.search_pieces[found_index].line;
            entry.found_column = analysis.search_pieces[found_index].column;
        }

        // A swallowed entry that its key shows is measured with the others
        // of its run (see swallowed_texts.h), unless the texts are kept,
        // when the lookup runs as well and the two must agree.
        const Piece& own_piece = analysis.search_pieces[own];
        const bool measured = entry.swallowed_by != 0 && found_index == own && own_piece.ends_line();
        if (measured) {
            measured_entries.push_back(e);
            if (!options.keep_texts) {
                entry.shown = true;
                entry.reachable = true;
                entry.reaching_key = entry.key;
                continue;
            }
        }

        entry.shown = entry.found_line == entry.line && entry.found_column == 0;
        // What the key shows, by lookup_entry, read once for each piece
        // found. A key that shows its own entry needs no lookup unless the
        // texts are kept: the walk below reads what the lookup reads, and
        // its length is the lookup's (tests keep the texts and compare).
        const bool walk_measures = entry.shown && !options.keep_texts;
        // Without texts, a key that finds the entry line of an earlier
        // entry that its own key shows (a duplicate) shows what that one
        // does: its walk measured it, and entries are in file order.
        const EntryInfo* shown_before = nullptr;
        if (!walk_measures && !options.keep_texts && found_index != FirstPieceIndex::NONE &&
            entry.found_column == 0 && entry.found_line < entry.line) {
            const auto first = analysis.entries.begin();
            const auto at = std::lower_bound(first, first + static_cast<std::ptrdiff_t>(e), entry.found_line,
                                             [](const EntryInfo& other, int line) { return other.line < line; });
            if (at != first + static_cast<std::ptrdiff_t>(e) && at->line == entry.found_line && at->shown &&
                at->swallowed_by == 0)
                shown_before = &*at;
        }
        if (shown_before != nullptr) {
            entry.lookup_found = shown_before->lookup_found;
            entry.shown_length = shown_before->shown_length;
        } else if (!walk_measures) {
            auto known = looked_up.find(found_index);
            if (known == looked_up.end()) {
                // A key that no piece begins with finds nothing: the search
                // would read the whole file and return not found, with no text.
                LookedUp result;
                if (found_index != FirstPieceIndex::NONE) {
                    const Piece& piece = analysis.search_pieces[found_index];
                    const auto offset = static_cast<std::size_t>(piece.content().data() - bytes.data());
                    lookup.run(entry.key, offset, result.found, result.text);
                }
                result.length = result.text.size();
                entry.shown_text = result.text;
                if (!options.keep_texts) result.text.clear();
                known = looked_up.emplace(found_index, std::move(result)).first;
            } else {
                entry.shown_text = known->second.text;
            }
            entry.lookup_found = known->second.found;
            entry.shown_length = known->second.length;
        }

        // The walk reads the pieces as the lookup does; the text it builds
        // must be the lookup's, or every claim about the entry is wrong.
        // Without the lookup, its length is what the key shows: the search
        // met the entry line, so the lookup found it.
        const auto agree_and_release = [&](EntryInfo& walked, std::size_t walked_length) {
            if (walk_measures) {
                walked.lookup_found = true;
                walked.shown_length = walked_length;
                // Entries that are not swallowed are found by their line.
                if (walked.swallowed_by != 0) looked_up.emplace(found_index, LookedUp{true, walked_length, {}});
                return;
            }
            if (walked.shown && walked.walked_text != walked.shown_text)
                throw std::logic_error("the walk disagrees with the lookup");
            if (!options.keep_texts) {
                walked.walked_text = std::string();
                walked.shown_text = std::string();
            }
        };
        if (entry.swallowed_by != 0) {
            // Its lines are the text of the entry that swallows it, so its
            // own walk claims none of them; it has a reader of its own, as
            // it lies inside that entry's walk.
            std::size_t walked_length = 0;
            if (entry.shown) {
                entry.reachable = true;
                entry.reaching_key = entry.key;
                // Its own reader starts at its line, and the walk stops
                // where the lookup stops, so that many entries swallowed
                // by one long entry cost no more than their texts.
                const std::string_view line = analysis.lines[static_cast<std::size_t>(entry.line - 1)].text;
                PieceReader from_line(bytes, static_cast<std::size_t>(line.data() - bytes.data()), entry.line);
                std::vector<int> lost_lines;
                std::vector<Piece> read;
                walked_length = walk_entry_text(from_line, entry, lost_lines, read, options.keep_texts, false);
            } else {
                find_reaching_key(index, analysis.search_pieces[own], own, entry);
            }
            agree_and_release(entry, walked_length);
            continue;
        }
        if (!entry.shown) {
            find_reaching_key(index, analysis.search_pieces[own], own, entry);
            agree_and_release(entry, 0);
            continue;
        }
        entry.reachable = true;
        entry.reaching_key = entry.key;

        std::vector<int> lost_lines;
        text_pieces.clear();
        agree_and_release(entry, walk_entry_text(text_reader, entry, lost_lines, text_pieces, options.keep_texts));
        // The walks come in file order and each reads its lines in order,
        // so every line's pieces form one run at the end of text_pieces.
        int claimed_line = 0;
        for (Piece& piece : text_pieces) {
            const std::size_t at = static_cast<std::size_t>(piece.line - 1);
            const auto next = static_cast<std::uint32_t>(analysis.text_pieces.size());
            if (piece.line != claimed_line) {
                analysis.line_text_run[at] = {next, next};
                analysis.text_owner[at] = static_cast<int>(e);
                claimed_line = piece.line;
            }
            analysis.text_pieces.push_back(std::move(piece));
            analysis.line_text_run[at].end = next + 1;
        }
        // Lines the stop lost belong to the entry too, with no piece a
        // viewport shows.
        for (int line : lost_lines) {
            const std::size_t at = static_cast<std::size_t>(line - 1);
            if (analysis.text_owner[at] == static_cast<int>(e)) continue;
            analysis.line_text_run[at] = {};
            analysis.text_owner[at] = static_cast<int>(e);
        }
    }

    if (!measured_entries.empty()) {
        std::vector<std::pair<std::size_t, TextEnd>> looked;
        for (std::size_t e : measured_entries)
            looked.emplace_back(analysis.entries[e].shown_length, analysis.entries[e].text_end);
        measure_swallowed_texts(bytes, analysis, measured_entries);
        if (options.keep_texts)
            for (std::size_t i = 0; i < measured_entries.size(); ++i)
                if (analysis.entries[measured_entries[i]].shown_length != looked[i].first ||
                    analysis.entries[measured_entries[i]].text_end != looked[i].second)
                    throw std::logic_error("the measure of a swallowed entry disagrees with the lookup");
    }

    // An editor hides a byte order mark; the lookup compares it like any
    // other bytes, so the key an author sees finds something else.
    if (analysis.raw.byte_order_mark && !analysis.entries.empty() && analysis.entries[0].line == 1 &&
        analysis.entries[0].key.size() > MARK_LENGTH) {
        analysis.visible_first_key = analysis.entries[0].key.substr(MARK_LENGTH);
        if (marked_first_key) {
            const std::size_t found = index.first_piece(analysis.visible_first_key);
            if (found != FirstPieceIndex::NONE)
                analysis.visible_first_key_line = analysis.search_pieces[found].line;
        }
    }
    return analysis;
}
