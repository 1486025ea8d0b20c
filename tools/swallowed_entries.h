// Entries an author meant but the file does not have: a line that reads as
// the entry line of an entry, standing in the body of the entry before it
// because no separator line comes between them. The lookup takes it as body
// text of that entry, so a viewport of the entry before shows both.
//
// Whether a body line is meant as an entry line is judged by the file's own
// shape, so that ordinary body text is left alone:
//   - it follows a line that looks like a separator and is not one (five
//     hyphens or more, after blanks or not, and not nine at the first
//     byte): the author meant a separator there, when the line itself does
//     not begin with a blank;
//   - or it begins at the line's first byte with a word of at most 15
//     bytes of the same form as the file's keys (each digit, upper-case and
//     lower-case letter standing for its class: "A1" and "B2" share the form
//     "A9"), that is no entry's key, and either the file's bodies are
//     indented (at least four in five of its other body lines begin with a
//     blank, and at least two do) or a blank line comes before it and its
//     key sorts after its entry's key (or the last one meant before it) and
//     before the next entry's, in a file whose keys ascend.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class FileModel;
struct Entry;

struct SwallowedLine {
    int line = 0;             // the line that reads as an entry line
    int swallowed_by = 0;     // the entry line of the entry whose body holds it
    int look_alike_line = 0;  // the line before it that looks like a separator, or 0
    int last_line = 0;        // the last line of the entry whose body holds it
};

// `entries` are the file's entries in order (line, last_line and key set),
// `model` gives their lines. Returns the swallowed lines in order.
std::vector<SwallowedLine> find_swallowed_entries(const FileModel& model,
                                                  std::span<const Entry> entries);

// The form of a key: digits as '9', upper-case letters as 'A', lower-case
// as 'a', every other byte as itself.
std::string key_form(std::string_view key);

// The thresholds of the judgement, named so that tests pin each of them.
inline constexpr std::size_t MIN_LOOK_ALIKE_HYPHENS = 5;  // "--" and "----" are ordinary text
