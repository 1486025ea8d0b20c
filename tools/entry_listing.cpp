#include "tools/entry_listing.h"

#include <algorithm>
#include <cstddef>

#include "text/escape.h"

namespace {

struct Row {
    std::string line, key, length, marks, title;
};

std::string joined(const std::vector<std::string>& words, const char* separator) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty()) out += separator;
        out += word;
    }
    return out;
}

std::string padded_left(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string padded_right(const std::string& text, std::size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}   // namespace

std::vector<std::string> entry_marks(const EntryInfo& entry) {
    std::vector<std::string> marks;
    if (entry.shown && (entry.text_end == TextEnd::SIZE_LIMIT || entry.text_end == TextEnd::PIECE_SEPARATOR))
        marks.push_back("cut");
    if (entry.key_too_long)
        marks.push_back("too-long");
    else if (entry.found_line == 0)
        marks.push_back("not-found");
    else if (!entry.shown)
        marks.push_back("shadowed");
    if (!entry.reachable) marks.push_back("unreachable");
    return marks;
}

std::string entry_table(const FileAnalysis& analysis) {
    std::vector<Row> rows;
    rows.push_back({"LINE", "KEY", "LENGTH", "MARKS", "TITLE"});
    for (const EntryInfo& entry : analysis.entries) {
        const std::vector<std::string> marks = entry_marks(entry);
        rows.push_back({std::to_string(entry.line), printable_text(entry.key),
                        entry.key_too_long ? "-" : std::to_string(entry.shown_text.size()),
                        marks.empty() ? "-" : joined(marks, ","), printable_text(entry.title)});
    }
    std::size_t line_width = 0, key_width = 0, length_width = 0, marks_width = 0;
    for (const Row& row : rows) {
        line_width = std::max(line_width, row.line.size());
        key_width = std::max(key_width, row.key.size());
        length_width = std::max(length_width, row.length.size());
        marks_width = std::max(marks_width, row.marks.size());
    }
    std::string out;
    for (const Row& row : rows) {
        std::string text = padded_left(row.line, line_width) + "  " + padded_right(row.key, key_width) +
                           "  " + padded_left(row.length, length_width) + "  " +
                           padded_right(row.marks, marks_width) + "  " + row.title;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text;
        out += '\n';
    }
    return out;
}

std::string entry_json(const FileAnalysis& analysis) {
    if (analysis.entries.empty()) return "[]\n";
    std::string out = "[\n";
    for (std::size_t i = 0; i < analysis.entries.size(); ++i) {
        const EntryInfo& entry = analysis.entries[i];
        std::vector<std::string> marks;
        for (const std::string& mark : entry_marks(entry)) marks.push_back("\"" + mark + "\"");
        out += std::string("  {\"line\": ") + std::to_string(entry.line) + std::string(", \"key\": \"") +
               json_string_text(entry.key) + std::string("\", \"title\": \"") +
               json_string_text(entry.title) + "\", \"length\": " +
               (entry.key_too_long ? std::string("null") : std::to_string(entry.shown_text.size())) +
               ", \"marks\": [" + joined(marks, ", ") + "]}";
        out += i + 1 < analysis.entries.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}
