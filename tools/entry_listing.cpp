#include "tools/entry_listing.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>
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

// Whether every byte is printable ASCII other than the backslash: bytes
// that no escape changes, that UTF-8 and CP437 read as themselves, and that
// take one cell each. Most keys and titles are such, and skip the decoding.
bool plain_ascii(std::string_view bytes) {
    return is_plain_ascii(bytes) && bytes.find('\\') == std::string_view::npos;
}

// The cells a text takes on a display.
std::size_t cells_of(std::string_view text) {
    return plain_ascii(text) ? text.size() : display_width(text);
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
    return shown(title.substr(0, LONGEST_TABLE_TITLE)) + "...(" + std::to_string(title.size()) +
           " bytes)";
}

// A key's or title's bytes under an encoding: the text they decode to, and
// beside it the bytes, unless they are that text's UTF-8.
void put_decoded(nlohmann::ordered_json& object, const std::string& name, std::string_view bytes,
                 const FileEncoding& encoding) {
    const std::string text = decoded_text(encoding.resolved, bytes);
    object[name] = text;
    if (text != bytes) object[name + "_bytes"] = text::hex_bytes(bytes);
}

}  // namespace

namespace {

// Calls mark(name) for each mark of the entry, in order.
template <typename Mark>
void for_each_mark(const EntryInfo& entry, Mark mark) {
    if (entry.swallowed_by != 0) mark("swallowed");
    if (entry.shown &&
        (entry.text_end == TextEnd::SIZE_LIMIT || entry.text_end == TextEnd::PIECE_SEPARATOR))
        mark("cut");
    if (entry.key_too_long)
        mark("too-long");
    else if (entry.found_line == 0)
        mark("not-found");
    else if (!entry.shown)
        mark("shadowed");
    if (!entry.reachable) mark("unreachable");
}

}  // namespace

std::vector<std::string> entry_marks(const EntryInfo& entry) {
    std::vector<std::string> marks;
    for_each_mark(entry, [&marks](const char* mark) { marks.emplace_back(mark); });
    return marks;
}

void write_entry_table(const FileAnalysis& analysis, const FileEncoding* encoding,
                       const ListingOutput& output) {
    const bool ascii_as_is = encoding == nullptr || encoding->resolved.name() == "UTF-8" ||
                             encoding->resolved.name() == "CP437";
    const auto shown = [encoding](std::string_view bytes) {
        return encoding != nullptr ? readable_text(encoding->resolved, bytes)
                                   : text::printable_text(bytes);
    };
    // A key or title as the table shows it: most are printable ASCII of a
    // width the table takes as it is, shown as their own bytes.
    std::string made;
    const auto key_text = [&](std::string_view key) -> std::string_view {
        if (ascii_as_is && key.size() <= LONGEST_TABLE_KEY && plain_ascii(key)) return key;
        return made = table_key(key, shown);
    };
    const auto title_text = [&](std::string_view title) -> std::string_view {
        if (ascii_as_is && title.size() <= LONGEST_TABLE_TITLE && plain_ascii(title)) return title;
        return made = table_title(title, shown);
    };
    const auto digits = [](std::size_t value) {
        std::size_t count = 1;
        for (; value >= 10; value /= 10) ++count;
        return count;
    };
    const auto marks_size = [](const EntryInfo& entry) {
        std::size_t size = 0;
        for_each_mark(
            entry, [&size](const char* mark) { size += (size > 0 ? 1 : 0) + std::strlen(mark); });
        return std::max<std::size_t>(size, 1);  // "-" for none
    };
    const auto read_up_to = [&output](const EntryInfo& entry) {
        if (output.read_up_to) output.read_up_to(entry.title().data() + entry.title().size());
    };

    // The columns' widths first (from the entries' own records, apart from
    // long keys), then the rows, written into
    // one block of text that goes out whenever it is full: the table's
    // memory is a block.
    const Row head{"LINE", "KEY", "LENGTH", "MARKS", "TITLE"};
    std::size_t line_width = head.line.size(), key_width = display_width(head.key),
                length_width = head.length.size(), marks_width = head.marks.size();
    for (const EntryInfo& entry : analysis.entries) {
        line_width = std::max(line_width, digits(static_cast<std::size_t>(entry.line)));
        key_width = std::max(key_width, cells_of(key_text(entry.key())));
        length_width = std::max(length_width, entry.key_too_long ? 1 : digits(entry.shown_length));
        marks_width = std::max(marks_width, marks_size(entry));
        if (entry.key_too_long) read_up_to(entry);  // a long key is read from the file
    }
    constexpr std::size_t BLOCK = 64 * 1024;
    std::string block;
    if (encoding != nullptr) block += "encoding: " + encoding->resolved.name() + "\n";
    const auto pad = [&block](std::size_t cells, std::size_t width) {
        if (width > cells) block.append(width - cells, ' ');
    };
    const auto number = [&block, &pad](std::size_t value, std::size_t width) {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        pad(static_cast<std::size_t>(end - text), width);
        block.append(text, end);
    };
    const auto end_row = [&block, &output] {
        while (!block.empty() && block.back() == ' ') block.pop_back();
        block += '\n';
        if (block.size() >= BLOCK) {
            output.write(block);
            block.clear();
        }
    };
    pad(head.line.size(), line_width);
    block += head.line + "  " + head.key;
    pad(display_width(head.key), key_width);
    block += "  ";
    pad(head.length.size(), length_width);
    block += head.length + "  " + head.marks;
    pad(head.marks.size(), marks_width);
    block += "  " + head.title;
    end_row();
    for (const EntryInfo& entry : analysis.entries) {
        number(static_cast<std::size_t>(entry.line), line_width);
        block += "  ";
        const std::string_view key = key_text(entry.key());
        block += key;
        pad(cells_of(key), key_width);
        block += "  ";
        if (entry.key_too_long) {
            pad(1, length_width);
            block += '-';
        } else {
            number(entry.shown_length, length_width);
        }
        block += "  ";
        const std::size_t marks_begin = block.size();
        for_each_mark(entry, [&block, marks_begin](const char* mark) {
            if (block.size() > marks_begin) block += ',';
            block += mark;
        });
        if (block.size() == marks_begin) block += '-';
        pad(block.size() - marks_begin, marks_width);
        block += "  ";
        block += title_text(entry.title());
        end_row();
        read_up_to(entry);
    }
    if (!block.empty()) output.write(block);
}

std::string entry_table(const FileAnalysis& analysis, const FileEncoding* encoding) {
    std::string out;
    write_entry_table(analysis, encoding, {[&out](std::string_view text) { out += text; }, {}});
    return out;
}

void write_entry_json(const FileAnalysis& analysis, const FileEncoding* encoding,
                      const ListingOutput& output) {
    if (encoding != nullptr) {
        // The rows stay one a line inside the object.
        nlohmann::ordered_json head;
        head["encoding"] = encoding->resolved.name();
        std::string object = json_text(head);
        object.pop_back();  // the closing brace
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
