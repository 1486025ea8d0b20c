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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/piece_reader.h"
#include "tools/raw_scan.h"

// A line of the file as the stream delivers it.
// Whether it has a line end (false only for a last line without one) is
// told by its last piece: FileAnalysis::line_has_end().
struct FileLine {
    std::string_view text;      // its bytes without the line end, in the analysed bytes
};

// Why the lookup stopped collecting an entry's text.
enum class TextEnd {
    SEPARATOR,         // a line beginning with nine hyphens
    END_OF_FILE,       // the file ended
    PIECE_SEPARATOR,   // a piece of a long line began with nine hyphens: the rest is lost
    SIZE_LIMIT,        // the text had grown beyond TEXT_FILL_LIMIT: the rest is lost
};

// (Members are grouped by size, so that a file's many entries waste no
// padding; each flag is told about with the members it belongs to.)
struct EntryInfo {
    int line = 0;                // the entry line
    int last_line = 0;           // the line before its separator line, or the file's last line
    // Key and title are views of the analysed bytes, as are all texts of
    // the analysis that are not the lookup's.
    std::string_view key;        // its first word, up to a blank, a NUL or the line end
    std::string_view title;      // the rest of the entry line, the blanks after the key skipped
                                 // (a NUL that ends the key begins the title)
    // An entry the author meant that the file does not have (see
    // swallowed_entries.h): its entry line stands in the body of the entry
    // whose entry line is `swallowed_by`; 0 for an entry of the file.
    // `look_alike_line` is the line before it that looks like a separator.
    int swallowed_by = 0;
    int look_alike_line = 0;

    // The piece the key finds, by the search of lookup_entry (not for a key
    // that is too long). found_line is 0 when no piece begins with the key.
    int found_line = 0;
    bool key_too_long = false;   // the key has more than MAX_KEY_LENGTH bytes: no viewport asks for it
    bool lookup_found = false;   // see shown_text
    bool reachable = false;      // see reaching_key
    bool shown = false;          // see walked_text
    std::size_t found_column = 0;

    // What lookup_entry gives for the key: found (lookup_found), and the
    // text's bytes (their count is textLength).
    std::string shown_text;       // kept only with AnalysisOptions::keep_texts
    std::size_t shown_length = 0; // textLength, always

    // A key of at most MAX_KEY_LENGTH bytes that shows this entry: its own
    // key when that shows it; else the shortest beginning of the entry line
    // whose first matching piece is the entry line. `reachable` is false when
    // there is none: every such key finds an earlier piece, or the entry
    // line is never searched (a short last line without a line end).
    std::string_view reaching_key;

    // Only when the key finds this entry's own line (`shown`): the text walked
    // piece by piece from the entry line, with what ended it and what is lost.
    std::string walked_text;   // equals shown_text; built from the pieces
    TextEnd text_end = TextEnd::END_OF_FILE;
    int end_line = 0;   // where a piece_separator or size_limit stop happened
    std::size_t end_column = 0;
    int last_shown_line = 0;           // line of the last piece in the text
    bool last_shown_in_part = false;   // that piece does not end its line
    std::size_t lost_bytes = 0;        // text the pieces after the stop would have added, up to the
                                       // entry's separator line or the file's end
};

struct FileAnalysis {
    RawFacts raw;
    // When the file begins with a UTF-8 byte order mark and its first line
    // is an entry line: that entry's key without the mark, as an author
    // sees it, and the line that key finds (0 for none).
    std::string visible_first_key;
    int visible_first_key_line = 0;
    std::vector<FileLine> lines;        // lines[i] is line i + 1
    std::vector<Piece> search_pieces;   // the file read with SEARCH_READ_LIMIT throughout
    std::vector<EntryInfo> entries;     // in file order, swallowed ones among them
    // For each line, the pieces a viewport reads it in: those of the shown
    // entry whose text holds it (text_owner[i] its index; a line that the
    // text lost after a stop at the size limit or at a piece taken as a
    // separator belongs to it too, with the pieces the text holds, none for
    // a line lost whole), else its pieces in the search (text_owner[i] -1).
    // The pieces of the shown entries' texts are kept one after another in
    // text_pieces, each line's in a run: text_pieces_of(line). Lines of no
    // shown entry have none there: theirs are the search's.
    std::vector<Piece> text_pieces;
    struct PieceRun {
        std::uint32_t begin = 0, end = 0;
    };
    std::vector<PieceRun> line_text_run;
    std::vector<int> text_owner;
    // line_search_begin[i]: the index in search_pieces of line i + 1's
    // first piece; one more element marks the end of the last line's.
    std::vector<std::size_t> line_search_begin;

    // The pieces the search reads of a line, and those a viewport reads it in.
    std::span<const Piece> search_pieces_of(int line) const;
    // Whether the line has a line end: its last piece stored one.
    bool line_has_end(int line) const { return search_pieces_of(line).back().ends_line(); }
    std::span<const Piece> viewport_pieces_of(int line) const;
    // The pieces of a line in the text of the shown entry that holds it.
    std::span<const Piece> text_pieces_of(int line) const;
};

// Analyses a file's bytes. The file is read through the text stream a few
// times from its start; then lookup_entry runs once for each distinct key
// that a piece begins with, on a stream that starts at the first such piece,
// so that it reads only the entry it collects. The time grows with the
// file's size, not with the number of keys times the size.
// The analysis refers to `bytes` (lines and pieces are views of them), so
// they must outlive it.
struct AnalysisOptions {
    // Keep each entry's shown and walked text (tests compare them with the
    // lookup's output); without, only their lengths stay, and the memory of
    // an analysis does not hold the entries' texts.
    bool keep_texts = true;
};

FileAnalysis analyse_error_file(std::string_view bytes, const AnalysisOptions& options = {});
FileAnalysis analyse_error_file(std::string&& bytes, const AnalysisOptions& options = {}) = delete;

// A line of nine hyphens or more at its start ends an entry.
bool is_separator_line(std::string_view text);
