#include "tools/entry_analysis.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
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

// The test by which the lookup's search takes a piece: its bytes before its
// NUL begin with the key (the key holds no NUL, so a NUL never matches).
bool piece_begins_with(const Piece& piece, std::string_view key) {
    return piece.length >= key.size() && std::string_view(piece.bytes).substr(0, key.size()) == key;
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
    if (at < text.size() && text[at] == '\0') {
        // The key ends at the NUL; the title is what follows the word.
        while (at < text.size() && !is_blank(text[at])) ++at;
    }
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

// Runs lookup_entry for a key over the file's bytes: exactly what a viewport
// of that key shows.
class EntryLookup {
public:
    explicit EntryLookup(std::string_view bytes) : bytes_(bytes), stream_(std::make_unique<TextStream>()) {}

    void run(const std::string& key, bool& found, std::string& text) {
        char entryKey[ENTRY_KEY_SIZE] = {};
        std::memcpy(entryKey, key.data(), key.size());
        MemorySource source(bytes_);
        stream_->open_source(source);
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

// Reads the entry's text piece by piece as lookup_entry collects it, and on
// past the point where it stops, up to the entry's separator line or the
// file's end, to count what the stop loses. Returns the pieces the text is
// made of, the one the end of the file cut short included.
//
// `reader` serves every shown entry in turn, in file order: each walk ends
// at or before the separator line in front of the next entry, and pieces
// always break at line ends, so reading on reaches the next entry line's
// start exactly, as the search does.
std::vector<Piece> walk_entry_text(PieceReader& reader, EntryInfo& entry) {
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
                entry.text_end = TextEnd::end_of_file;
                if (stored) read.push_back(piece);
            }
            break;
        }
        const bool separator = begins_with_separator(piece.bytes);
        if (separator && piece.column == 0) {
            if (!stopped) entry.text_end = TextEnd::separator;
            break;
        }
        if (!stopped && (separator || entry.walked_text.size() > static_cast<std::size_t>(TEXT_FILL_LIMIT))) {
            stopped = true;
            entry.text_end = separator ? TextEnd::piece_separator : TextEnd::size_limit;
            entry.end_line = piece.line;
            entry.end_column = piece.column;
        }
        if (stopped) {
            entry.lost_bytes += body_contribution(piece);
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

    EntryLookup lookup(bytes);
    PieceReader text_reader(bytes);
    std::map<std::string, std::pair<bool, std::string>> looked_up;   // duplicate keys read once
    for (std::size_t e = 0; e < analysis.entries.size(); ++e) {
        EntryInfo& entry = analysis.entries[e];
        if (entry.key_too_long) continue;

        std::size_t found_index = analysis.search_pieces.size();
        for (std::size_t i = 0; i < analysis.search_pieces.size(); ++i) {
            const Piece& piece = analysis.search_pieces[i];
            if (!piece.at_end && piece_begins_with(piece, entry.key)) {
                found_index = i;
                break;
            }
        }
        if (found_index < analysis.search_pieces.size()) {
            entry.found_line = analysis.search_pieces[found_index].line;
            entry.found_column = analysis.search_pieces[found_index].column;
        }

        auto known = looked_up.find(entry.key);
        if (known == looked_up.end()) {
            std::pair<bool, std::string> result;
            lookup.run(entry.key, result.first, result.second);
            known = looked_up.emplace(entry.key, std::move(result)).first;
        }
        entry.lookup_found = known->second.first;
        entry.shown_text = known->second.second;

        entry.shown = entry.found_line == entry.line && entry.found_column == 0;
        if (!entry.shown) continue;

        std::vector<Piece> text_pieces = walk_entry_text(text_reader, entry);
        int claimed_line = 0;
        for (Piece& piece : text_pieces) {
            const std::size_t index = static_cast<std::size_t>(piece.line - 1);
            if (piece.line != claimed_line) {
                analysis.line_pieces[index].clear();
                analysis.text_owner[index] = static_cast<int>(e);
                claimed_line = piece.line;
            }
            analysis.line_pieces[index].push_back(std::move(piece));
        }
    }
    return analysis;
}
