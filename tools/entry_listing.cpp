#include "tools/entry_listing.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

#include <nlohmann/json.hpp>

#include "text/escape.h"
#include "tools/json_text.h"
#include "tools/readable_text.h"

namespace {

constexpr std::size_t LONGEST_TABLE_KEY = 24;
constexpr std::size_t TABLE_KEY_CUT = 16;
constexpr std::size_t LONGEST_TABLE_TITLE = 200;
constexpr std::size_t OUTPUT_BLOCK = 64 * 1024;

// Whether every byte is printable ASCII other than the backslash and the
// quote: bytes that no escape changes, that UTF-8 and CP437 read as
// themselves, and that take one cell each. Most keys and titles are such,
// and skip the decoding.
bool plain_ascii(std::string_view bytes) {
    if (!is_plain_ascii(bytes)) return false;
    for (const char byte : bytes)
        if (byte == '\\' || byte == '"') return false;
    return true;
}

// Calls mark(name) for each mark of the entry, in order.
template <typename Mark>
void for_each_mark(const Entry& entry, const EntryLookup& lookup, Mark mark) {
    if (entry.swallowed_by != 0) mark("swallowed");
    if (lookup.shown && lookup.by_key.text.cut()) mark("cut");
    if (entry.key_too_long)
        mark("too-long");
    else if (!lookup.by_key.found)
        mark("not-found");
    else if (!lookup.shown)
        mark("shadowed");
    if (!lookup.reachable) mark("unreachable");
}

std::string marks_text(const Entry& entry, const EntryLookup& lookup) {
    std::string text;
    for_each_mark(entry, lookup, [&text](const char* mark) {
        if (!text.empty()) text += ',';
        text += mark;
    });
    return text.empty() ? "-" : text;
}

std::size_t digits_of(std::size_t value) {
    std::size_t count = 1;
    for (; value >= 10; value /= 10) ++count;
    return count;
}

// Text gathered into blocks: a write for each of millions of rows would
// cost more than making them.
class BlockWriter {
public:
    explicit BlockWriter(const ListingOutput& output) : output_(output) {}
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;
    ~BlockWriter() { flush(); }

    std::string& text() { return block_; }
    void maybe_flush() {
        if (block_.size() >= OUTPUT_BLOCK) flush();
    }
    void flush() {
        if (!block_.empty()) output_(block_);
        block_.clear();
    }

private:
    const ListingOutput& output_;
    std::string block_;
};

// The table's view of keys and titles, each in the codec that reads its
// entry.
struct TableText {
    const text::TextCodec& codec;
    bool ascii_as_is = codec.name() == "UTF-8" || codec.name() == "CP437";

    std::string shown(std::string_view bytes) const { return readable_text(codec, bytes); }
    // A key cut when it is longer than a column should be, with its
    // length, so that one long key does not widen every row.
    std::string key(std::string_view key) const {
        if (ascii_as_is && key.size() <= LONGEST_TABLE_KEY && plain_ascii(key))
            return std::string(key);
        if (key.size() <= LONGEST_TABLE_KEY) return shown(key);
        return shown(key.substr(0, TABLE_KEY_CUT)) + "...(" + std::to_string(key.size()) +
               " bytes)";
    }
    std::string title(std::string_view title) const {
        if (ascii_as_is && title.size() <= LONGEST_TABLE_TITLE && plain_ascii(title))
            return std::string(title);
        if (title.size() <= LONGEST_TABLE_TITLE) return shown(title);
        return shown(title.substr(0, LONGEST_TABLE_TITLE)) + "...(" + std::to_string(title.size()) +
               " bytes)";
    }
    // The cells a text of the table takes.
    static std::size_t cells(std::string_view text) {
        return plain_ascii(text) ? text.size() : display_width(text);
    }
};

// The listing's encoding: the file's, and under auto how many entries'
// texts are read otherwise ("UTF-8 (CP437 for 2 entries)").
std::string encoding_line(const FileAnalysis& analysis) {
    const FileEncoding& encoding = analysis.encoding();
    const std::string& name = encoding.resolved.name();
    std::size_t others = 0;
    std::string other;
    for (std::size_t e = 0; e < analysis.model().entries().size(); ++e)
        if (const std::string& of = encoding.of_entry(e).name(); of != name) {
            ++others;
            other = of;
        }
    if (others == 0) return name;
    return name + " (" + other + " for " + std::to_string(others) +
           (others == 1 ? " entry)" : " entries)");
}

// A JSON string's text, as json_text writes it: printable ASCII as it is.
void append_json_string(std::string& out, const std::string& text) {
    if (plain_ascii(text)) {
        out += '"';
        out += text;
        out += '"';
    } else {
        out += json_text(nlohmann::ordered_json(text));
    }
}

// A key's or title's member: the text its bytes decode to, and beside it
// the bytes, unless they are that text's UTF-8.
// Whether the codec reads plain ASCII (plain_ascii) as itself.
bool reads_ascii_as_is(const text::TextCodec& codec) {
    return codec.name() == "UTF-8" || codec.name() == "CP437";
}

// ,"NAME":"BYTES" for bytes that no escape or decoding changes, else the
// text decoded, with NAME_bytes beside it when that differs from the bytes.
// `ascii_as_is` is reads_ascii_as_is(codec).
void append_decoded(std::string& out, std::string_view name, std::string_view bytes,
                    const text::TextCodec& codec, bool ascii_as_is) {
    if (ascii_as_is && plain_ascii(bytes)) {
        // In one piece: most keys and titles are such, and short.
        const std::size_t at = out.size();
        out.resize(at + name.size() + bytes.size() + 6);
        char* to = out.data() + at;
        to = std::copy_n(",\"", 2, to);
        to = std::copy(name.begin(), name.end(), to);
        to = std::copy_n("\":\"", 3, to);
        to = std::copy(bytes.begin(), bytes.end(), to);
        *to = '"';
        return;
    }
    out += ",\"";
    out += name;
    out += "\":";
    const std::string text = decoded_text(codec, bytes);
    append_json_string(out, text);
    if (text == bytes) return;
    out += ",\"";
    out += name;
    out += "_bytes\":\"";
    out += text::hex_bytes(bytes);
    out += '"';
}

void append_number(std::string& out, std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

std::vector<std::string> entry_marks(const Entry& entry, const EntryLookup& lookup) {
    std::vector<std::string> marks;
    for_each_mark(entry, lookup, [&marks](const char* mark) { marks.emplace_back(mark); });
    return marks;
}

void write_entry_table(const FileAnalysis& analysis, const ListingOutput& output) {
    const FileEncoding& encoding = analysis.encoding();
    const Entries& entries = analysis.model().entries();
    const FileLookups& lookups = analysis.lookups();

    // The columns' widths first, then the rows.
    std::size_t line_width = 4, key_width = 3, length_width = 6, marks_width = 5;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        const EntryLookup lookup = lookups.of(e);
        line_width = std::max(line_width, digits_of(static_cast<std::size_t>(entry.line)));
        key_width =
            std::max(key_width, TableText::cells(TableText{encoding.of_entry(e)}.key(entry.key)));
        length_width =
            std::max(length_width, entry.key_too_long ? 1 : digits_of(lookup.by_key.text.length));
        marks_width = std::max(marks_width, marks_text(entry, lookup).size());
    }
    BlockWriter writer(output);
    std::string& block = writer.text();
    block += "encoding: " + encoding_line(analysis) + "\n";
    const auto pad = [&block](std::size_t cells, std::size_t width) {
        if (width > cells) block.append(width - cells, ' ');
    };
    const auto end_row = [&block, &writer] {
        while (!block.empty() && block.back() == ' ') block.pop_back();
        block += '\n';
        writer.maybe_flush();
    };
    pad(4, line_width);
    block += "LINE  KEY";
    pad(3, key_width);
    block += "  ";
    pad(6, length_width);
    block += "LENGTH  MARKS";
    pad(5, marks_width);
    block += "  TITLE";
    end_row();
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        const EntryLookup lookup = lookups.of(e);
        const TableText table{encoding.of_entry(e)};
        pad(digits_of(static_cast<std::size_t>(entry.line)), line_width);
        append_number(block, static_cast<std::size_t>(entry.line));
        block += "  ";
        const std::string key = table.key(entry.key);
        block += key;
        pad(TableText::cells(key), key_width);
        block += "  ";
        if (entry.key_too_long) {
            pad(1, length_width);
            block += '-';
        } else {
            pad(digits_of(lookup.by_key.text.length), length_width);
            append_number(block, lookup.by_key.text.length);
        }
        block += "  ";
        const std::string marks = marks_text(entry, lookup);
        block += marks;
        pad(marks.size(), marks_width);
        block += "  ";
        block += table.title(analysis.model().title_of(entry));
        end_row();
    }
}

void write_entry_json(const FileAnalysis& analysis, const ListingOutput& output) {
    const FileEncoding& encoding = analysis.encoding();
    const Entries& entries = analysis.model().entries();
    BlockWriter writer(output);
    std::string& block = writer.text();
    block += "{\"encoding\":";
    append_json_string(block, encoding.resolved.name());
    block += ",\"entries\":[";
    const text::TextCodec* last_codec = nullptr;
    bool ascii_as_is = false, other_encoding = false;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        const EntryLookup lookup = analysis.lookups().of(e);
        block += e == 0 ? "\n  {\"line\":" : ",\n  {\"line\":";
        append_number(block, static_cast<std::size_t>(entry.line));
        block += ",\"column\":1";
        const text::TextCodec& codec = encoding.of_entry(e);
        // The codec is mostly the same one from entry to entry.
        if (&codec != last_codec) {
            last_codec = &codec;
            ascii_as_is = reads_ascii_as_is(codec);
            other_encoding = codec.name() != encoding.resolved.name();
        }
        append_decoded(block, "key", entry.key, codec, ascii_as_is);
        append_decoded(block, "title", analysis.model().title_of(entry), codec, ascii_as_is);
        if (other_encoding) {
            block += ",\"encoding\":";
            append_json_string(block, codec.name());
        }
        block += ",\"length\":";
        if (entry.key_too_long)
            block += "null";
        else
            append_number(block, lookup.by_key.text.length);
        block += ",\"marks\":[";
        bool first = true;
        for_each_mark(entry, lookup, [&block, &first](const char* mark) {
            block += first ? "\"" : ",\"";
            block += mark;
            block += '"';
            first = false;
        });
        block += ']';
        if (entry.swallowed_by != 0) {
            block += ",\"swallowed_by\":";
            append_number(block, static_cast<std::size_t>(entry.swallowed_by));
        }
        block += '}';
        writer.maybe_flush();
    }
    block += entries.empty() ? "]}\n" : "\n]}\n";
}

std::string entry_table(const FileAnalysis& analysis) {
    std::string out;
    write_entry_table(analysis, [&out](std::string_view text) { out += text; });
    return out;
}

std::string entry_json(const FileAnalysis& analysis) {
    std::string out;
    write_entry_json(analysis, [&out](std::string_view text) { out += text; });
    return out;
}
