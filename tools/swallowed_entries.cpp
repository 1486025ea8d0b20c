#include "tools/swallowed_entries.h"

#include <cstddef>
#include <string>

#include "lookup/entry_lookup.h"
#include "tools/entry_analysis.h"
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

std::vector<SwallowedLine> find_swallowed_entries(const std::vector<FileLine>& lines,
                                                  const std::vector<EntryInfo>& entries) {
    // Only words of at most MAX_KEY_LENGTH bytes are looked up, so only
    // such keys and forms are kept, in flat tables.
    ShortKeyMap forms, keys;
    keys.reserve(entries.size());
    bool ascending = true;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        constexpr std::size_t LOOK_AHEAD = 16;   // see ShortKeyMap::prefetch
        if (e + LOOK_AHEAD < entries.size()) keys.prefetch(entries[e + LOOK_AHEAD].key);
        forms.insert(key_form(entries[e].key), 0);
        keys.insert(entries[e].key, 0);
        if (e > 0 && !(entries[e - 1].key < entries[e].key)) ascending = false;
    }
    const auto text_of = [&](int line) { return lines[static_cast<std::size_t>(line - 1)].text; };
    const auto key_like = [&](std::string_view text) {
        const std::string_view word = first_word(text);
        return !word.empty() && word.size() <= MAX_KEY_LENGTH && !is_blank(text[0]) &&
               forms.find(key_form(word)) != nullptr && keys.find(word) == nullptr;
    };

    // How the file indents its bodies, from the body lines that are not
    // candidates themselves.
    std::size_t body_lines = 0, indented = 0;
    for (const EntryInfo& entry : entries)
        for (int line = entry.line + 1; line <= entry.last_line; ++line) {
            const std::string_view text = text_of(line);
            if (is_blank_line(text) || looks_like_separator(text) || key_like(text)) continue;
            ++body_lines;
            if (is_blank(text[0])) ++indented;
        }
    const bool indented_bodies = indented >= 2 && indented * 5 >= body_lines * 4;

    std::vector<SwallowedLine> found;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const EntryInfo& entry = entries[e];
        int look_alike = 0;
        std::string_view previous_key = entry.key;
        for (int line = entry.line + 1; line <= entry.last_line; ++line) {
            const std::string_view text = text_of(line);
            if (is_blank_line(text)) continue;
            if (looks_like_separator(text)) {
                look_alike = line;
                continue;
            }
            bool meant = false;
            if (look_alike > 0) {
                meant = !is_blank(text[0]);
            } else if (key_like(text)) {
                const std::string_view key = first_word(text);
                const bool after_blank = line > entry.line + 1 && is_blank_line(text_of(line - 1));
                const bool in_order = ascending && previous_key < key &&
                                      (e + 1 == entries.size() || key < entries[e + 1].key);
                meant = indented_bodies || (after_blank && in_order);
            }
            if (meant) {
                found.push_back({line, entry.line, look_alike});
                previous_key = first_word(text);
            }
            look_alike = 0;
        }
    }
    return found;
}
