#include "tools/entry_listing.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/encoding_check.h"
#include "tools/json_text.h"
#include "tools/readable_text.h"

#include "text/escape.h"

namespace {

constexpr std::size_t LONGEST_TABLE_KEY = 24;
constexpr std::size_t TABLE_KEY_CUT = 16;
constexpr std::size_t LONGEST_TABLE_TITLE = 200;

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

// Whether every byte is printable ASCII other than the backslash: bytes
// that no escape changes, that UTF-8 and CP437 read as themselves, and that
// take one cell each. Most keys and titles are such, and skip the decoding.
bool plain_ascii(std::string_view bytes) {
    for (char byte : bytes)
        if (byte < 0x20 || byte > 0x7E || byte == '\\') return false;
    return true;
}

// The cells a text takes on a display.
std::size_t cells_of(std::string_view text) { return plain_ascii(text) ? text.size() : display_width(text); }

// Padded to `width` cells, counted as a display shows the text.
std::string padded_right(const std::string& text, std::size_t width) {
    const std::size_t cells = cells_of(text);
    return text + std::string(width > cells ? width - cells : 0, ' ');
}

// A key in the table: cut when it is longer than a column should be, with
// its length, so that one long key does not widen every row.
template <typename Shown>
std::string table_key(std::string_view key, const Shown& shown) {
    if (key.size() <= LONGEST_TABLE_KEY) return shown(key);
    return shown(key.substr(0, TABLE_KEY_CUT)) + "...(" + std::to_string(key.size()) + " bytes)";
}

// A title in the table: a long one cut, with its length.
template <typename Shown>
std::string table_title(std::string_view title, const Shown& shown) {
    if (title.size() <= LONGEST_TABLE_TITLE) return shown(title);
    return shown(title.substr(0, LONGEST_TABLE_TITLE)) + "...(" + std::to_string(title.size()) + " bytes)";
}

// A key's or title's bytes under an encoding: the text they decode to, and
// beside it the bytes, unless they are that text's UTF-8.
void put_decoded(nlohmann::ordered_json& object, const std::string& name, std::string_view bytes,
                 const FileEncoding& encoding) {
    const std::string text = decoded_text(encoding.resolved, bytes);
    object[name] = text;
    if (text != bytes) object[name + "_bytes"] = hex_bytes(bytes);
}

}   // namespace

std::vector<std::string> entry_marks(const EntryInfo& entry) {
    std::vector<std::string> marks;
    if (entry.swallowed_by != 0) marks.push_back("swallowed");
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

void write_entry_table(const FileAnalysis& analysis, const FileEncoding* encoding, const ListingOutput& output) {
    const bool ascii_as_is =
        encoding == nullptr || encoding->resolved.name() == "UTF-8" || encoding->resolved.name() == "CP437";
    const auto shown = [encoding, ascii_as_is](std::string_view bytes) {
        if (ascii_as_is && plain_ascii(bytes)) return std::string(bytes);
        return encoding != nullptr ? readable_text(encoding->resolved, bytes) : printable_text(bytes);
    };
    const auto row_of = [&shown](const EntryInfo& entry) {
        const std::vector<std::string> marks = entry_marks(entry);
        return Row{std::to_string(entry.line), table_key(entry.key(), shown),
                   entry.key_too_long ? "-" : std::to_string(entry.shown_length),
                   marks.empty() ? "-" : joined(marks, ","), {}};
    };
    const auto read_up_to = [&output](const EntryInfo& entry) {
        if (output.read_up_to) output.read_up_to(entry.title().data() + entry.title().size());
    };
    // The columns' widths first, then the rows, each made again: a row
    // lives only while it is written, so the table's memory is one row.
    const Row head{"LINE", "KEY", "LENGTH", "MARKS", "TITLE"};
    std::size_t line_width = head.line.size(), key_width = display_width(head.key),
                length_width = head.length.size(), marks_width = head.marks.size();
    for (const EntryInfo& entry : analysis.entries) {
        const Row row = row_of(entry);
        line_width = std::max(line_width, row.line.size());
        key_width = std::max(key_width, cells_of(row.key));
        length_width = std::max(length_width, row.length.size());
        marks_width = std::max(marks_width, row.marks.size());
        read_up_to(entry);
    }
    if (encoding != nullptr) output.write("encoding: " + encoding->resolved.name() + "\n");
    std::string text;
    const auto put = [&](const Row& row) {
        text = padded_left(row.line, line_width);
        text += "  ";
        text += padded_right(row.key, key_width);
        text += "  ";
        text += padded_left(row.length, length_width);
        text += "  ";
        text += padded_right(row.marks, marks_width);
        text += "  ";
        text += row.title;
        while (!text.empty() && text.back() == ' ') text.pop_back();
        text += '\n';
        output.write(text);
    };
    put(head);
    for (const EntryInfo& entry : analysis.entries) {
        Row row = row_of(entry);
        row.title = table_title(entry.title(), shown);
        put(row);
        read_up_to(entry);
    }
}

std::string entry_table(const FileAnalysis& analysis, const FileEncoding* encoding) {
    std::string out;
    write_entry_table(analysis, encoding, {[&out](std::string_view text) { out += text; }, {}});
    return out;
}

void write_entry_json(const FileAnalysis& analysis, const FileEncoding* encoding, const ListingOutput& output) {
    if (encoding != nullptr) {
        // The rows stay one a line inside the object.
        nlohmann::ordered_json head;
        head["encoding"] = encoding->resolved.name();
        std::string object = json_text(head);
        object.pop_back();   // the closing brace
        output.write(object + ",\"entries\":");
    }
    output.write("[");
    bool first = true;
    for (const EntryInfo& entry : analysis.entries) {
        nlohmann::ordered_json row;
        row["line"] = entry.line;
        row["column"] = 1;
        if (encoding != nullptr) {
            put_decoded(row, "key", entry.key(), *encoding);
            put_decoded(row, "title", entry.title(), *encoding);
        } else {
            put_bytes(row, "key", entry.key());
            put_bytes(row, "title", entry.title());
        }
        if (entry.key_too_long)
            row["length"] = nullptr;
        else
            row["length"] = entry.shown_length;
        row["marks"] = entry_marks(entry);
        if (entry.swallowed_by != 0) row["swallowed_by"] = entry.swallowed_by;
        output.write(first ? "\n  " : ",\n  ");
        output.write(json_text(row));
        first = false;
        if (output.read_up_to) output.read_up_to(entry.title().data() + entry.title().size());
    }
    output.write(first ? "]" : "\n]");
    output.write(encoding != nullptr ? "}\n" : "\n");
}

std::string entry_json(const FileAnalysis& analysis, const FileEncoding* encoding) {
    std::string out;
    write_entry_json(analysis, encoding, {[&out](std::string_view text) { out += text; }, {}});
    return out;
}
