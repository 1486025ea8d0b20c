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
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tools/file_model.h"

// Where the search takes the entry line; line 0 when it finds none.
struct Found {
    int line = 0;
    std::uint32_t column = 0;
    bool operator==(const Found&) const = default;
};

// What lookup_entry answers for a key.
struct LookupAnswer {
    bool found = false;
    int line = 0;              // the piece taken as the entry line (when found)
    std::uint32_t column = 0;  // 0-based
    ShownText text;            // what it collects (when found)
};

class KeyFinds {
public:
    explicit KeyFinds(const FileModel& model) : model_(model) {}

    static constexpr std::uint32_t NONE = UINT32_MAX;

    // Asks for a key of at most MAX_KEY_LENGTH bytes; answers its number,
    // the same for the same bytes (NONE for the empty key and longer keys,
    // which are not kept). A key that is bytes of the model's file is kept
    // as where it stands, any other as a copy.
    std::uint32_t want(std::string_view key);
    // Room for `count` keys.
    void reserve(std::size_t count);
    // Asks for the key of each of the model's entries, in order, their
    // numbers into `numbers` (NONE for an entry's key that is not kept).
    void want_entry_keys(LargeVector<std::uint32_t>& numbers);
    // Searches the file once from its start for every key asked for since
    // the last call, until each is found: each search piece is tested
    // against them all at once, a length at a time. `entry_keys`, when
    // given, holds the number of each of the model's entries' keys (NONE
    // for none), in entry order: an entry line that begins with its key
    // needs no look-up for it.
    void resolve(std::span<const std::uint32_t> entry_keys = {});
    // Where the search takes the entry line for a key asked for and
    // resolved, or for the empty key (the file's first piece).
    Found first(std::string_view key) const;
    // The same by the key's number.
    Found first_of(std::uint32_t key) const;
    // The first byte of that piece in the file, NONE when none is found.
    std::uint32_t offset_of(std::uint32_t key) const;
    // What lookup_entry answers for such a key.
    LookupAnswer answer(std::string_view key) const { return answer_at(first(key)); }
    // The same for a key that finds `found`.
    LookupAnswer answer_at(Found found) const;

private:
    // The keys in the order asked for, each by where its bytes stand in
    // the file, with where it is found; an open-addressed table of their
    // numbers finds them. A probe reads a word of the table and, only when
    // the high halves of the hashes agree, the key's bytes.
    struct Key {
        std::uint32_t at = 0;         // its first byte in the file
        std::uint32_t offset = NONE;  // the first byte of the piece found, NONE for none
        std::uint8_t size = 0;
        bool pending = true;  // asked for, not yet searched for
    };
    std::string_view key_bytes(const Key& key) const {
        const std::string_view file = model_.bytes();
        if (key.at < file.size()) return file.substr(key.at, key.size);
        return std::string_view(outside_).substr(key.at - file.size(), key.size);
    }
    static std::uint64_t hash_of(const std::uint64_t (&words)[2], std::size_t size);
    // Adds the key whose `size` bytes stand at `at` (of the file, or past
    // its end in outside_), which goes to the free `slot`: its number.
    std::uint32_t add(std::uint32_t at, std::size_t size, std::size_t slot, std::uint64_t hash);
    // The table's slot that holds the key (given as two words, zero after
    // its bytes), or the free one where it goes.
    std::size_t slot_of(const std::uint64_t (&words)[2], std::size_t size) const;
    std::size_t slot_of(const std::uint64_t (&words)[2], std::size_t size,
                        std::uint64_t hash) const;
    // The free slot where key `number`, not in the table, goes.
    std::size_t free_slot_of(std::uint32_t number) const;
    // The table made anew with `slots` slots (a power of two), the keys in it.
    void rebuild(std::size_t slots);

    const FileModel& model_;
    LargeVector<Key> keys_;
    std::string outside_;  // the bytes of keys asked for that are not the file's, one after another
    // A slot of the table: the key's number in its low half (NONE for a
    // free slot), the high half of its hash in its high half.
    static constexpr std::uint64_t EMPTY_SLOT = NONE;
    static std::uint32_t number_in(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
    void place(std::size_t slot, std::uint32_t number);
    void place(std::size_t slot, std::uint32_t number, std::uint64_t hash);
    LargeVector<std::uint64_t> table_ = LargeVector<std::uint64_t>(64, EMPTY_SLOT);
    std::size_t pending_ = 0;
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
    const Entry* entry = nullptr;  // null: none
    ShownText text;
    int first_line = 0;
    int last_line = 0;
};

// The lookups of every entry of a model, with the key map they used. Each
// text is worked out once, when the lookups are made (a bounded number of
// steps, see FileModel::text_from), and every check reads it from here. A
// file of many entries keeps a key's number and a text's length for each:
// a text that ends at its entry's separator line is told by its length
// alone; the few other texts, and what else reaches the entries their own
// key does not show, are kept whole.
class FileLookups {
public:
    explicit FileLookups(const FileModel& model);

    const FileModel& model;
    KeyFinds keys;

    // The lookup of model.entries()[e], or of an entry of them.
    EntryLookup of(std::size_t e) const;
    EntryLookup of(const Entry& entry) const {
        return of(static_cast<std::size_t>(&entry - model.entries().data()));
    }
    // The span of the text that entries[e] shows, when it is an entry of
    // the file (not a swallowed one) that its own key shows: such texts
    // come in line order and never overlap.
    bool text_span(std::size_t e, TextSpan& span) const;
    // When the file begins with a UTF-8 byte order mark and its first line
    // is an entry line: that entry's key without the mark, as an author
    // sees it, and the line that key finds (0 for none, or for a key too
    // long to ask for).
    std::string_view visible_first_key;
    int visible_first_key_line = 0;

private:
    // The steps of the constructor: every entry's key found; the text each
    // key finds, from the entry's own line or another piece; the shortest
    // key that shows each entry its own key does not show.
    void find_keys();
    std::vector<std::size_t> keep_texts();
    void find_reaching_keys(const std::vector<std::size_t>& unshown);
    // Where the entry's key is found.
    Found found_of(std::size_t e) const;
    // The text that entries[e], shown by its own key, shows.
    ShownText own_text(std::size_t e) const;
    // The text from an entry line that ends at the entry's separator line,
    // of `length` bytes, its last piece the last one of the line before.
    ShownText ended_at_separator(const Entry& entry, std::uint32_t length) const;

    LargeVector<std::uint32_t> numbers_;  // each entry's key's number in `keys`
    // The entries their own key does not show: the length of the shortest
    // beginning of the entry line that shows them, or NOT_REACHED.
    static constexpr std::uint8_t NOT_REACHED = 0xFF;
    std::unordered_map<std::size_t, std::uint8_t> reaching_lengths_;
    // The texts from pieces that are not the entry line of the entry whose
    // key finds them, which the keys of several entries may find: each
    // walked once, by the piece's offset.
    std::unordered_map<std::size_t, ShownText> other_texts_;
    // For each entry its own key shows, the length of a text that
    // ended_at_separator tells whole; OTHER_TEXT for one kept in own_texts_
    // by the entry's index, and for an entry its own key does not show.
    static constexpr std::uint32_t OTHER_TEXT = UINT32_MAX;
    LargeVector<std::uint32_t> text_lengths_;
    std::unordered_map<std::size_t, ShownText> own_texts_;
};
