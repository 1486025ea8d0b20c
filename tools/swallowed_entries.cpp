#include "tools/swallowed_entries.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "lookup/entry_lookup.h"
#include "tools/file_model.h"

namespace {

// A body line that looks like a separator: five hyphens or more, after
// blanks or not (the same test as check's warning about it).
bool looks_like_separator(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t hyphens = 0;
    while (at + hyphens < text.size() && text[at + hyphens] == '-') ++hyphens;
    return hyphens >= MIN_LOOK_ALIKE_HYPHENS && !is_separator_line(text);
}

// The first word of a line, as an entry's key is taken.
std::string_view first_word(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end]) && text[end] != '\0') ++end;
    return text.substr(0, end);
}

// Whether the share of indented lines makes the bodies indented: at least
// two, and at least four in five.
bool bodies_indented(std::size_t indented, std::size_t body_lines) {
    return indented >= 2 && indented * 5 >= body_lines * 4;
}

}  // namespace

std::string key_form(std::string_view key) {
    std::string form(key);
    for (char& byte : form) {
        if (byte >= '0' && byte <= '9')
            byte = '9';
        else if (byte >= 'A' && byte <= 'Z')
            byte = 'A';
        else if (byte >= 'a' && byte <= 'z')
            byte = 'a';
    }
    return form;
}

namespace {

// What the judgement knows of the file's keys: their forms, the keys
// themselves (sorted, for a look-up) and whether they ascend.
struct KeyShape {
    std::unordered_set<std::string> forms;
    std::vector<std::string_view> keys;
    bool ascending = true;

    explicit KeyShape(std::span<const Entry> entries) {
        keys.reserve(entries.size());
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (entries[e].key.size() <= MAX_KEY_LENGTH) forms.insert(key_form(entries[e].key));
            keys.push_back(entries[e].key);
            if (e > 0 && !(entries[e - 1].key < entries[e].key)) ascending = false;
        }
        std::sort(keys.begin(), keys.end());
    }

    // Whether a body line reads as an entry line: it begins, at its first
    // byte, with a word of a key's form that is no entry's key.
    bool key_like(std::string_view text) const {
        const std::string_view word = first_word(text);
        return !word.empty() && word.size() <= MAX_KEY_LENGTH && !is_blank(text[0]) &&
               forms.count(key_form(word)) > 0 &&
               !std::binary_search(keys.begin(), keys.end(), word);
    }
};

// A body line that the judgement looks at.
struct Candidate {
    std::string_view text;
    int line = 0;
    std::uint32_t entry = 0;
    bool look_alike = false;    // it looks like a separator
    bool entry_like = false;    // it reads as an entry line (key_like)
    bool blank_before = false;  // the line before is a blank body line
};

// One pass over the body lines: the lines the judgement looks at, in
// order (look-alike separators, the line after each, and lines that read as
// entry lines), and whether the file indents its bodies, from the lines
// that are not candidates themselves.
std::vector<Candidate> candidates_of(const FileModel& model, std::span<const Entry> entries,
                                     const KeyShape& shape, bool& indented_bodies) {
    std::vector<Candidate> candidates;
    std::size_t body_lines = 0, indented = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        bool after_blank = false, after_look_alike = false;
        for (int line = entries[e].line + 1; line <= entries[e].last_line; ++line) {
            const std::string_view text = model.text_of(line);
            const bool blank = is_blank_line(text);
            const bool blank_before = after_blank;
            after_blank = blank;
            if (blank) continue;
            const bool look_alike = looks_like_separator(text);
            const bool entry_like = !look_alike && shape.key_like(text);
            if (look_alike || entry_like || after_look_alike)
                candidates.push_back({text, line, static_cast<std::uint32_t>(e), look_alike,
                                      entry_like, blank_before});
            after_look_alike = look_alike;
            if (look_alike || entry_like) continue;
            ++body_lines;
            if (is_blank(text[0])) ++indented;
        }
    }
    indented_bodies = bodies_indented(indented, body_lines);
    return candidates;
}

}  // namespace

std::vector<SwallowedLine> find_swallowed_entries(const FileModel& model,
                                                  std::span<const Entry> entries) {
    const KeyShape shape(entries);
    bool indented_bodies = false;
    const std::vector<Candidate> candidates = candidates_of(model, entries, shape, indented_bodies);

    // The candidates judged in order, each entry's with the key meant last.
    std::vector<SwallowedLine> found;
    std::size_t owner = SIZE_MAX;
    int look_alike = 0;
    std::string_view previous_key;
    for (const Candidate& candidate : candidates) {
        const Entry& entry = entries[candidate.entry];
        if (candidate.entry != owner) {
            owner = candidate.entry;
            look_alike = 0;
            previous_key = entry.key;
        }
        if (candidate.look_alike) {
            look_alike = candidate.line;
            continue;
        }
        const std::string_view text = candidate.text;
        bool meant = false;
        if (look_alike > 0) {
            meant = !is_blank(text[0]);
        } else if (candidate.entry_like) {
            const std::string_view key = first_word(text);
            const bool in_order = shape.ascending && previous_key < key &&
                                  (owner + 1 == entries.size() || key < entries[owner + 1].key);
            meant = indented_bodies || (candidate.blank_before && in_order);
        }
        if (meant) {
            found.push_back({candidate.line, entry.line, look_alike, entry.last_line});
            previous_key = first_word(text);
        }
        look_alike = 0;
    }
    return found;
}
