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
#include <string>
#include <string_view>
#include <vector>

#include "tools/piece_reader.h"
#include "tools/raw_scan.h"

// A line of the file as the stream delivers it.
struct FileLine {
    std::string text;           // its bytes without the line end
    bool has_line_end = true;   // false only for a last line without one
};

// Why the lookup stopped collecting an entry's text.
enum class TextEnd {
    SEPARATOR,         // a line beginning with nine hyphens
    END_OF_FILE,       // the file ended
    PIECE_SEPARATOR,   // a piece of a long line began with nine hyphens: the rest is lost
    SIZE_LIMIT,        // the text had grown beyond TEXT_FILL_LIMIT: the rest is lost
};

struct EntryInfo {
    int line = 0;                // the entry line
    std::string key;             // its first word, up to a blank, a NUL or the line end
    std::string title;           // the rest of the entry line, the blanks after the key skipped
                                 // (a NUL that ends the key begins the title)
    bool key_too_long = false;   // the key has more than MAX_KEY_LENGTH bytes: no viewport asks for it
    int last_line = 0;           // the line before its separator line, or the file's last line

    // The piece the key finds, by the search of lookup_entry (not for a key
    // that is too long). found_line is 0 when no piece begins with the key.
    int found_line = 0;
    std::size_t found_column = 0;

    // What lookup_entry gives for the key: found, and the text's bytes
    // (their count is textLength).
    bool lookup_found = false;
    std::string shown_text;

    // A key of at most MAX_KEY_LENGTH bytes that shows this entry: its own
    // key when that shows it; else the shortest beginning of the entry line
    // whose first matching piece is the entry line. `reachable` is false when
    // there is none: every such key finds an earlier piece, or the entry
    // line is never searched (a short last line without a line end).
    bool reachable = false;
    std::string reaching_key;

    // Only when the key finds this entry's own line (shown): the text walked
    // piece by piece from the entry line, with what ended it and what is lost.
    bool shown = false;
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
    std::vector<EntryInfo> entries;     // in file order
    // For each line, the pieces a viewport reads it in: those of the shown
    // entry whose text holds it (text_owner[i] its index; a line that the
    // text lost after a stop at the size limit or at a piece taken as a
    // separator belongs to it too, with the pieces the text holds, none for
    // a line lost whole), else its pieces in the search (text_owner[i] -1).
    std::vector<std::vector<Piece>> line_pieces;
    std::vector<int> text_owner;
};

// Analyses a file's bytes. The file is read through the text stream a few
// times from its start; then lookup_entry runs once for each distinct key
// that a piece begins with, on a stream that starts at the first such piece,
// so that it reads only the entry it collects. The time grows with the
// file's size, not with the number of keys times the size.
FileAnalysis analyse_error_file(std::string_view bytes);

// A line of nine hyphens or more at its start ends an entry.
bool is_separator_line(std::string_view text);
