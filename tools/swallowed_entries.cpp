#include "tools/swallowed_entries.h"

#include <cstddef>
#include <string>

#include "lookup/entry_lookup.h"
#include "tools/entry_analysis.h"
#include "tools/entry_key_table.h"
#include "tools/line_blanks.h"
#include "tools/pass_progress.h"
#include "tools/raw_lines.h"
#include "tools/short_key_map.h"

static_assert(ShortKeyMap::MAX_LENGTH == MAX_KEY_LENGTH,
              "a table of short keys holds every key a viewport asks for");

namespace {

// A body line that looks like a separator: five hyphens or more, after
// blanks or not (the same test as check's warning about it).
bool looks_like_separator(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::size_t hyphens = 0;
    while (at + hyphens < text.size() && text[at + hyphens] == '-') ++hyphens;
    return hyphens >= 5 && !is_separator_line(text);
}

// The first word of a line, as entries_of() takes a key.
std::string_view first_word(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && !is_blank(text[end]) && text[end] != '\0') ++end;
    return text.substr(0, end);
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

std::vector<SwallowedLine> find_swallowed_entries(
    std::string_view bytes, const std::vector<EntryInfo>& entries, const EntryKeyTable& keys,
    const std::function<void(std::size_t)>& done_before) {
    // Only words of at most MAX_KEY_LENGTH bytes are looked up, so only
    // such forms are kept, in a flat table.
    ShortKeyMap forms;
    bool ascending = true;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        forms.insert(key_form(entries[e].key()), 0);
        if (e > 0 && !(entries[e - 1].key() < entries[e].key())) ascending = false;
    }
    const auto key_like = [&](std::string_view text) {
        const std::string_view word = first_word(text);
        return !word.empty() && word.size() <= MAX_KEY_LENGTH && !is_blank(text[0]) &&
               forms.find(key_form(word)) != nullptr && keys.find(word) == EntryKeyTable::NONE;
    };
    // Calls visit(line, text) for each body line of an entry, in order.
    const auto for_each_body_line = [&](PassProgress& progress, const EntryInfo& entry,
                                        auto visit) {
        progress.at(static_cast<std::size_t>(entry.line_begin() - bytes.data()));
        RawLines lines(bytes, static_cast<std::size_t>(entry.line_begin() - bytes.data()));
        std::string_view text;
        bool has_end = false;
        lines.next(text, has_end);  // the entry line
        for (int line = entry.line + 1; line <= entry.last_line && lines.next(text, has_end);
             ++line)
            visit(line, text);
    };

    // One pass over the body lines: how the file indents its bodies (from
    // the lines that are not candidates themselves), and the lines that the
    // judgement below looks at, in order: look-alike separators, the line
    // after each, and lines that read as entry lines. Any other line only
    // ends a look-alike's reach, and a line after a look-alike is kept.
    struct Candidate {
        std::string_view text;
        int line = 0;
        std::uint32_t entry = 0;
        bool look_alike = false;    // it looks like a separator
        bool entry_like = false;    // it reads as an entry line (key_like)
        bool blank_before = false;  // the line before is a blank body line
    };
    std::vector<Candidate> candidates;
    std::size_t body_lines = 0, indented = 0;
    PassProgress progress(done_before);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        bool after_blank = false, after_look_alike = false;
        for_each_body_line(progress, entries[e], [&](int line, std::string_view text) {
            const bool blank = is_blank_line(text);
            const bool blank_before = after_blank;
            after_blank = blank;
            if (blank) return;
            const bool look_alike = looks_like_separator(text);
            const bool entry_like = !look_alike && key_like(text);
            if (look_alike || entry_like || after_look_alike)
                candidates.push_back({text, line, static_cast<std::uint32_t>(e), look_alike,
                                      entry_like, blank_before});
            after_look_alike = look_alike;
            if (look_alike || entry_like) return;
            ++body_lines;
            if (is_blank(text[0])) ++indented;
        });
    }
    const bool indented_bodies = indented >= 2 && indented * 5 >= body_lines * 4;

    std::vector<SwallowedLine> found;
    std::size_t owner = SIZE_MAX;
    int look_alike = 0;
    std::string_view previous_key;
    for (const Candidate& candidate : candidates) {
        const EntryInfo& entry = entries[candidate.entry];
        if (candidate.entry != owner) {
            owner = candidate.entry;
            look_alike = 0;
            previous_key = entry.key();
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
            const bool in_order = ascending && previous_key < key &&
                                  (owner + 1 == entries.size() || key < entries[owner + 1].key());
            meant = indented_bodies || (candidate.blank_before && in_order);
        }
        if (meant) {
            found.push_back({candidate.line, entry.line, look_alike, entry.last_line, text});
            previous_key = first_word(text);
        }
        look_alike = 0;
    }
    return found;
}
