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

namespace {

// Blanks separate the key from the title; a CR counts as one, as it shows as
// nothing on its own line.
bool is_blank(char byte) { return byte == ' ' || byte == '\t' || byte == '\r'; }

bool is_blank_line(std::string_view text) {
    for (char byte : text)
        if (!is_blank(byte)) return false;
    return true;
}

bool begins_with_separator(std::string_view bytes) {
    return bytes.substr(0, ENTRY_SEPARATOR_LENGTH) == ENTRY_SEPARATOR;
}

// What one body piece adds to the text: its bytes before the NUL, or CR LF
// in place of a piece shorter than two bytes.
std::size_t body_contribution(const Piece& piece) { return piece.length < 2 ? 2 : piece.length; }

void append_body_piece(std::string& text, const Piece& piece) {
    if (piece.length < 2)
        text.append("\r\n");
    else
        text.append(piece.bytes, 0, piece.length);
}

std::vector<FileLine> lines_of(const std::vector<Piece>& pieces) {
    std::vector<FileLine> lines;
    std::string text;
    bool open = false;
    for (const Piece& piece : pieces) {
        text.append(piece.bytes);
        open = true;
        if (piece.ends_line()) {
            text.pop_back();
            lines.push_back({std::move(text), true});
            text.clear();
            open = false;
        }
    }
    if (open && !text.empty()) lines.push_back({std::move(text), false});
    return lines;
}

void split_entry_line(std::string_view text, EntryInfo& entry) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    const std::size_t key_begin = at;
    while (at < text.size() && !is_blank(text[at]) && text[at] != '\0') ++at;
    entry.key.assign(text.substr(key_begin, at - key_begin));
    // A key that ends at a NUL is followed by the title at once: the NUL and
    // what follows it stay in the title, where a reader can see them.
    while (at < text.size() && is_blank(text[at])) ++at;
    entry.title.assign(text.substr(at));
    while (!entry.title.empty() && is_blank(entry.title.back())) entry.title.pop_back();
    entry.key_too_long = entry.key.size() > MAX_KEY_LENGTH;
}

std::vector<EntryInfo> entries_of(const std::vector<FileLine>& lines) {
    std::vector<EntryInfo> entries;
    bool expect_entry = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string& text = lines[i].text;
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

// Where the lookup's search first meets each key: for each key length L
// asked about, a map from the first L bytes of every piece that has at least
// L bytes before its first NUL to the first such piece. That is the search's
// own test (a piece begins with a key, which holds no NUL, when the bytes
// before the piece's NUL begin with it), made for all pieces at once instead
// of a pass over the pieces for each key. Maps are built on first use.
class FirstPieceIndex {
public:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    // `pieces`: the file read with SEARCH_READ_LIMIT from its start; they
    // must outlive the index.
    explicit FirstPieceIndex(const std::vector<Piece>& pieces) : pieces_(pieces) {
        // The search stops at the read that sets the end-of-file indicator
        // and looks at nothing it stored.
        while (searched_ < pieces_.size() && !pieces_[searched_].at_end) ++searched_;
    }

    // Index of the first piece the search takes for `key` (at most
    // MAX_KEY_LENGTH bytes, no NUL), or NONE when the search finds nothing.
    std::size_t first_piece(std::string_view key) {
        std::optional<Map>& map = by_length_.at(key.size());
        if (!map) {
            map.emplace();
            map->reserve(searched_);
            for (std::size_t i = 0; i < searched_; ++i)
                if (pieces_[i].length >= key.size())
                    map->try_emplace(std::string_view(pieces_[i].bytes).substr(0, key.size()), i);
        }
        const auto found = map->find(key);
        return found == map->end() ? NONE : found->second;
    }

private:
    using Map = std::unordered_map<std::string_view, std::size_t>;
    const std::vector<Piece>& pieces_;
    std::size_t searched_ = 0;
    std::array<std::optional<Map>, ENTRY_KEY_SIZE> by_length_;
};

// Block size of the streams the lookups read: an entry's text is collected
// from a few KiB of the file, so a smaller block than the module's saves
// copying; the stream's result does not depend on it.
constexpr std::size_t LOOKUP_BLOCK_SIZE = 8 * 1024;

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

    void run(const std::string& key, std::size_t offset, bool& found, std::string& text) {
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
void find_reaching_key(FirstPieceIndex& index, const Piece& own_piece, std::size_t own, EntryInfo& entry) {
    if (own_piece.at_end) return;   // never searched
    // A key is taken from the line's text, never its line end.
    std::string_view line(own_piece.bytes.data(), own_piece.length);
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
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
        entry.reaching_key.assign(line.substr(0, low));
    } else if (index.first_piece("") == own) {
        entry.reachable = true;   // the empty key takes the file's first piece
        entry.reaching_key.clear();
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
std::vector<Piece> walk_entry_text(PieceReader& reader, EntryInfo& entry, std::vector<int>& lost_lines) {
    std::vector<Piece> read;
    Piece piece;
    do {
        if (!reader.read(SEARCH_READ_LIMIT, piece)) throw std::logic_error("entry line not met");
    } while (piece.line != entry.line || piece.column != 0);

    // The entry line is copied as it is, never replaced by CR LF.
    entry.walked_text.assign(piece.bytes, 0, piece.length);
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
        const bool separator = begins_with_separator(piece.bytes);
        if (separator && piece.column == 0) {
            if (!stopped) entry.text_end = TextEnd::SEPARATOR;
            break;
        }
        if (!stopped && (separator || entry.walked_text.size() > static_cast<std::size_t>(TEXT_FILL_LIMIT))) {
            stopped = true;
            entry.text_end = separator ? TextEnd::PIECE_SEPARATOR : TextEnd::SIZE_LIMIT;
            entry.end_line = piece.line;
            entry.end_column = piece.column;
        }
        if (stopped) {
            entry.lost_bytes += body_contribution(piece);
            lost_lines.push_back(piece.line);
            continue;
        }
        append_body_piece(entry.walked_text, piece);
        entry.last_shown_line = piece.line;
        entry.last_shown_in_part = !piece.ends_line();
        read.push_back(piece);
    }
    return read;
}

}   // namespace

bool is_separator_line(std::string_view text) { return begins_with_separator(text); }

FileAnalysis analyse_error_file(std::string_view bytes) {
    FileAnalysis analysis;
    analysis.raw = scan_raw_bytes(bytes);

    {
        PieceReader reader(bytes);
        Piece piece;
        while (reader.read(SEARCH_READ_LIMIT, piece)) {
            analysis.search_pieces.push_back(piece);
            if (piece.at_end) break;
        }
    }
    analysis.lines = lines_of(analysis.search_pieces);
    analysis.entries = entries_of(analysis.lines);

    analysis.line_pieces.resize(analysis.lines.size());
    analysis.text_owner.assign(analysis.lines.size(), -1);
    for (const Piece& piece : analysis.search_pieces)
        analysis.line_pieces[static_cast<std::size_t>(piece.line - 1)].push_back(piece);

    // The first piece of each line, where an entry line's key is compared.
    std::vector<std::size_t> line_first_piece(analysis.lines.size(), FirstPieceIndex::NONE);
    for (std::size_t i = analysis.search_pieces.size(); i-- > 0;)
        line_first_piece[static_cast<std::size_t>(analysis.search_pieces[i].line - 1)] = i;

    FirstPieceIndex index(analysis.search_pieces);
    EntryLookup lookup(bytes);
    PieceReader text_reader(bytes);
    std::map<std::string, std::pair<bool, std::string>> looked_up;   // duplicate keys read once
    for (std::size_t e = 0; e < analysis.entries.size(); ++e) {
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

        auto known = looked_up.find(entry.key);
        if (known == looked_up.end()) {
            // A key that no piece begins with finds nothing: the search
            // would read the whole file and return not found, with no text.
            std::pair<bool, std::string> result;
            if (found_index != FirstPieceIndex::NONE) {
                const Piece& piece = analysis.search_pieces[found_index];
                const std::size_t offset =
                    analysis.raw.line_starts[static_cast<std::size_t>(piece.line - 1)] + piece.column;
                lookup.run(entry.key, offset, result.first, result.second);
            }
            known = looked_up.emplace(entry.key, std::move(result)).first;
        }
        entry.lookup_found = known->second.first;
        entry.shown_text = known->second.second;

        entry.shown = entry.found_line == entry.line && entry.found_column == 0;
        if (!entry.shown) {
            find_reaching_key(index, analysis.search_pieces[own], own, entry);
            continue;
        }
        entry.reachable = true;
        entry.reaching_key = entry.key;

        std::vector<int> lost_lines;
        std::vector<Piece> text_pieces = walk_entry_text(text_reader, entry, lost_lines);
        int claimed_line = 0;
        for (Piece& piece : text_pieces) {
            const std::size_t at = static_cast<std::size_t>(piece.line - 1);
            if (piece.line != claimed_line) {
                analysis.line_pieces[at].clear();
                analysis.text_owner[at] = static_cast<int>(e);
                claimed_line = piece.line;
            }
            analysis.line_pieces[at].push_back(std::move(piece));
        }
        // Lines the stop lost belong to the entry too, with no piece a
        // viewport shows.
        for (int line : lost_lines) {
            const std::size_t at = static_cast<std::size_t>(line - 1);
            if (analysis.text_owner[at] == static_cast<int>(e)) continue;
            analysis.line_pieces[at].clear();
            analysis.text_owner[at] = static_cast<int>(e);
        }
    }

    // An editor hides a byte order mark; the lookup compares it like any
    // other bytes, so the key an author sees finds something else.
    constexpr std::size_t MARK_LENGTH = sizeof UTF8_BYTE_ORDER_MARK - 1;
    if (analysis.raw.byte_order_mark && !analysis.entries.empty() && analysis.entries[0].line == 1 &&
        analysis.entries[0].key.size() > MARK_LENGTH) {
        analysis.visible_first_key = analysis.entries[0].key.substr(MARK_LENGTH);
        if (analysis.visible_first_key.size() <= MAX_KEY_LENGTH) {
            const std::size_t found = index.first_piece(analysis.visible_first_key);
            if (found != FirstPieceIndex::NONE)
                analysis.visible_first_key_line = analysis.search_pieces[found].line;
        }
    }
    return analysis;
}
