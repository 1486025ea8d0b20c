#include "tools/swallowed_entries.h"

#include <cstddef>
#include <string>

#include "lookup/entry_lookup.h"
#include "tools/entry_analysis.h"
#include "tools/entry_key_table.h"
#include "tools/pass_progress.h"
#include "tools/raw_lines.h"
#include "tools/line_blanks.h"
#include "tools/short_key_map.h"

static_assert(ShortKeyMap::MAX_LENGTH == MAX_KEY_LENGTH, "a table of short keys holds every key a viewport asks for");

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

}   // namespace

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

std::vector<SwallowedLine> find_swallowed_entries(std::string_view bytes, const std::vector<EntryInfo>& entries,
                                                  const EntryKeyTable& keys,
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
    const auto for_each_body_line = [&](PassProgress& progress, const EntryInfo& entry, auto visit) {
        progress.at(static_cast<std::size_t>(entry.line_begin() - bytes.data()));
        RawLines lines(bytes, static_cast<std::size_t>(entry.line_begin() - bytes.data()));
        std::string_view text;
        bool has_end = false;
        lines.next(text, has_end);   // the entry line
        for (int line = entry.line + 1; line <= entry.last_line && lines.next(text, has_end); ++line) visit(line, text);
    };

    // How the file indents its bodies, from the body lines that are not
    // candidates themselves.
    std::size_t body_lines = 0, indented = 0;
    PassProgress first_pass(done_before);
    for (const EntryInfo& entry : entries)
        for_each_body_line(first_pass, entry, [&](int, std::string_view text) {
            if (is_blank_line(text) || looks_like_separator(text) || key_like(text)) return;
            ++body_lines;
            if (is_blank(text[0])) ++indented;
        });
    const bool indented_bodies = indented >= 2 && indented * 5 >= body_lines * 4;

    std::vector<SwallowedLine> found;
    PassProgress second_pass(done_before);
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const EntryInfo& entry = entries[e];
        int look_alike = 0;
        std::string_view previous_key = entry.key();
        bool after_blank = false;   // the line before is a blank body line
        for_each_body_line(second_pass, entry, [&](int line, std::string_view text) {
            const bool blank = is_blank_line(text);
            const bool blank_before = after_blank;
            after_blank = blank;
            if (blank) return;
            if (looks_like_separator(text)) {
                look_alike = line;
                return;
            }
            bool meant = false;
            if (look_alike > 0) {
                meant = !is_blank(text[0]);
            } else if (key_like(text)) {
                const std::string_view key = first_word(text);
                const bool in_order = ascending && previous_key < key &&
                                      (e + 1 == entries.size() || key < entries[e + 1].key());
                meant = indented_bodies || (blank_before && in_order);
            }
            if (meant) {
                found.push_back({line, entry.line, look_alike, entry.last_line, text});
                previous_key = first_word(text);
            }
            look_alike = 0;
        });
    }
    return found;
}
