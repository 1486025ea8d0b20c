// What each key finds: the piece where the search of lookup_entry takes the
// entry line for a key, and what lookup_entry then collects, for the keys
// of every entry and any other key asked for.
//
// One map from key to the first search piece (file_model.h: pieces of 218
// bytes from each line's start, a read that meets the file's end never
// used) whose bytes before a NUL begin with the key. The text collected
// from there is FileModel::text_from. Tests compare both, for every key of
// random files and random beginnings of their lines, with lookup_entry.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/file_model.h"

// Where the search takes the entry line; line 0 when it finds none.
struct Found {
    int line = 0;
    std::size_t column = 0;
    bool operator==(const Found&) const = default;
};

// What lookup_entry answers for a key.
struct LookupAnswer {
    bool found = false;
    int line = 0;            // the piece taken as the entry line (when found)
    std::size_t column = 0;  // 0-based
    ShownText text;          // what it collects (when found)
};

class KeyFinds {
public:
    explicit KeyFinds(const FileModel& model) : model_(model) {}

    // Asks for a key of at most MAX_KEY_LENGTH bytes (a view that must
    // outlive the map); longer keys and the empty key are not kept.
    void want(std::string_view key);
    // Searches the file once from its start for every key asked for since
    // the last call, until each is found: each search piece is tested
    // against them all at once.
    void resolve();
    // Where the search takes the entry line for a key asked for and
    // resolved, or for the empty key (the file's first piece).
    Found first(std::string_view key) const;
    // What lookup_entry answers for such a key.
    LookupAnswer answer(std::string_view key) const;

private:
    const FileModel& model_;
    std::unordered_map<std::string_view, Found> found_;
    std::vector<std::string_view> pending_;
};

// What shows an entry: what a viewport asking for its key shows, and which
// key of at most MAX_KEY_LENGTH bytes shows the entry's own text.
struct EntryLookup {
    LookupAnswer by_key;  // not asked for a key too long
    bool shown = false;   // its key finds its own entry line's first piece
    // A key of at most MAX_KEY_LENGTH bytes shows it: its own key when that
    // shows it; else the shortest beginning of the entry line whose first
    // matching piece is the entry line (empty for the file's first line,
    // which the empty key shows). False when every such key finds an
    // earlier piece, or the entry line is never searched.
    bool reachable = false;
    std::string_view reaching_key;
};

// The lines that a shown entry's text reads, as a viewport reads them: from
// its entry line up to its separator line or the file's end. A text cut
// short (the size limit, a piece taken as a separator) still spans the lines
// it loses, up to the entry's separator line.
struct TextSpan {
    const Entry* entry = nullptr;
    const ShownText* text = nullptr;
    int first_line = 0;
    int last_line = 0;
};

// The lookups of every entry of a model, with the key map they used.
struct FileLookups {
    explicit FileLookups(const FileModel& model);

    const FileModel& model;
    KeyFinds keys;
    std::vector<EntryLookup> entries;  // entries[i] for model.entries()[i]
    // The texts of the entries of the file (not swallowed ones) that their
    // own key shows, in line order; they never overlap.
    std::vector<TextSpan> texts;
    // When the file begins with a UTF-8 byte order mark and its first line
    // is an entry line: that entry's key without the mark, as an author
    // sees it, and the line that key finds (0 for none, or for a key too
    // long to ask for).
    std::string_view visible_first_key;
    int visible_first_key_line = 0;

    const EntryLookup& of(const Entry& entry) const {
        return entries[static_cast<std::size_t>(&entry - model.entries().data())];
    }
};
