// Entries an author meant but the file does not have: a line that reads as
// the entry line of an entry, standing in the body of the entry before it
// because no separator line comes between them. The lookup takes it as body
// text of that entry, so a viewport of the entry before shows both.
//
// Whether a body line is meant as an entry line is judged by the file's own
// shape, so that ordinary body text is left alone:
//   - it follows a line that looks like a separator and is not one (too few
//     hyphens, or blanks before them): the author meant a separator there;
//   - or it begins at the line's first byte with a word of the same form as
//     the file's keys (each digit, upper-case and lower-case letter standing
//     for its class: "A1" and "B2" share the form "A9"), its key is no other
//     entry's, and either the file's bodies are indented (at least four in
//     five of its other body lines begin with a blank, and at least two do)
//     or a blank line comes before it and its key sorts between its entry's
//     key and the next entry's, in a file whose keys ascend.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct EntryInfo;
class EntryKeyTable;

struct SwallowedLine {
    int line = 0;             // the line that reads as an entry line
    int swallowed_by = 0;     // the entry line of the entry whose body holds it
    int look_alike_line = 0;  // the line before it that looks like a separator, or 0
    int last_line = 0;        // the last line of the entry whose body holds it
    std::string_view text;    // the line's text
};

// `entries` are the file's entries in order (each with line, last_line, key
// and indent set, views of `bytes`), `keys` their keys. Returns the
// swallowed lines in order.
// `done_before` is told how far each of its passes over the lines has read.
std::vector<SwallowedLine> find_swallowed_entries(
    std::string_view bytes, const std::vector<EntryInfo>& entries, const EntryKeyTable& keys,
    const std::function<void(std::size_t)>& done_before = {});

// The form of a key: digits as '9', upper-case letters as 'A', lower-case
// as 'a', every other byte as itself.
std::string key_form(std::string_view key);
