#include "lsp/entry_features.h"

#include <algorithm>

#include "lsp/protocol_json.h"

namespace lsp {

namespace {

using Json = nlohmann::json;

// The protocol's kind for an entry in the outline: a key.
constexpr int SYMBOL_KIND_KEY = 20;

// A line of the saved bytes as the editor numbers it, from 1: the same
// unless the text holds lone CRs, which end a line for the editor only.
std::uint32_t editor_line(const Snapshot& snapshot, int line) {
    return snapshot.index().position_of(snapshot.text_offset(line, 0)).line + 1;
}

std::string line_name(const Snapshot& snapshot, int line) {
    return "line " + std::to_string(editor_line(snapshot, line));
}

// A span of markdown code that holds `text` whatever backticks it has.
std::string code_span(const std::string& text) {
    std::size_t longest = 0, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string ticks(longest + 1, '`');
    const bool pad = text.empty() || text.front() == '`' || text.back() == '`';
    return ticks + (pad ? " " : "") + text + (pad ? " " : "") + ticks;
}

// A fenced block of markdown that holds `text` (its lines end with LF).
std::string fenced(const std::string& text) {
    std::size_t longest = 2, run = 0;
    for (char c : text) {
        run = c == '`' ? run + 1 : c == '\n' ? 0 : run;
        longest = std::max(longest, run);
    }
    const std::string fence(longest + 1, '`');
    return fence + "text\n" + text + fence + "\n";
}

const EntrySummary* entry_on_line(const std::vector<EntrySummary>& entries, int line) {
    const auto after =
        std::upper_bound(entries.begin(), entries.end(), line,
                         [](int wanted, const EntrySummary& entry) { return wanted < entry.line; });
    if (after == entries.begin()) return nullptr;
    const EntrySummary& entry = *(after - 1);
    return line <= entry.last_line ? &entry : nullptr;
}

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : ", ") + word;
    return out;
}

TextRange entry_range(const Snapshot& snapshot, const EntrySummary& entry) {
    return {snapshot.text_offset(entry.line, 0), snapshot.line_text_end(entry.last_line)};
}

TextRange key_range(const Snapshot& snapshot, const EntrySummary& entry) {
    const std::size_t begin = snapshot.text_offset(entry.line, entry.key_column);
    const std::size_t end =
        std::min(snapshot.text_offset(entry.line, entry.key_column + entry.key.size()),
                 snapshot.line_text_end(entry.line));
    return {begin, std::max(begin, end)};
}

}  // namespace

const EntrySummary* entry_at(const Snapshot& snapshot, std::size_t offset) {
    if (snapshot.analysis() == nullptr) return nullptr;
    return entry_on_line(snapshot.analysis()->entries(), snapshot.line_of(offset));
}

std::string hover_text(const Snapshot& snapshot, const EntrySummary& entry, bool markdown) {
    const ErrorFileAnalysis& analysis = *snapshot.analysis();
    const std::string key = analysis.readable(entry.key, entry.line);
    const std::string quoted = markdown ? code_span(key) : "'" + key + "'";
    std::string out = (markdown ? "**" + code_span(key) + "**" : "'" + key + "'");
    if (!entry.title.empty()) out += " " + analysis.readable(entry.title, entry.line);
    out += "\n\n";
    if (entry.swallowed_by != 0)
        out += "Swallowed: this entry line stands in the text of the entry on " +
               line_name(snapshot, entry.swallowed_by) +
               ", as no separator line comes before it.\n\n";
    if (entry.key_too_long) {
        out += "No viewport can ask for this key: it has " + std::to_string(entry.key.size()) +
               " bytes, more than " + std::to_string(longest_asked_key()) + ".\n";
        return out;
    }
    std::string text;
    std::size_t length = 0;
    if (!analysis.viewport_text(entry.key, text, length)) {
        out += "A viewport asking for " + quoted + " holds nothing: the key finds no line.\n";
        return out;
    }
    if (entry.shown || entry.found_line == entry.line) {
        out += "A viewport asking for " + quoted + " holds " + std::to_string(length) + " of " +
               std::to_string(viewport_capacity()) + " bytes:\n\n";
    } else {
        std::string place = line_name(snapshot, entry.found_line);
        if (const EntrySummary* other = entry_on_line(analysis.entries(), entry.found_line);
            other != nullptr && other->line == entry.found_line)
            place += " (the entry " +
                     (markdown ? code_span(analysis.readable(other->key, other->line))
                               : "'" + analysis.readable(other->key, other->line) + "'") +
                     ")";
        out += "The key finds " + place + ", not this entry: a viewport asking for " + quoted +
               " holds " + std::to_string(length) + " of " + std::to_string(viewport_capacity()) +
               " bytes of that text:\n\n";
    }
    out += markdown ? fenced(text) : text;
    std::vector<std::string> marks;
    for (const std::string& mark : entry.marks)
        if (mark != "swallowed") marks.push_back(mark);
    if (!marks.empty()) out += "\nMarks: " + joined(marks) + "\n";
    return out;
}

Json document_symbols(const Snapshot& snapshot, const std::string& uri, bool hierarchical) {
    Json symbols = Json::array();
    if (snapshot.analysis() == nullptr) return symbols;
    const ErrorFileAnalysis& analysis = *snapshot.analysis();
    for (const EntrySummary& entry : analysis.entries()) {
        std::string name = analysis.readable(entry.key, entry.line);
        if (name.empty()) name = "(no key)";
        std::string detail = analysis.readable(entry.title, entry.line);
        std::vector<std::string> marks = entry.marks;
        if (entry.swallowed_by != 0) {
            std::erase(marks, "swallowed");
            marks.insert(marks.begin(), "swallowed by " + line_name(snapshot, entry.swallowed_by));
        }
        if (!marks.empty()) detail += (detail.empty() ? "[" : " [") + joined(marks) + "]";
        const TextRange whole = entry_range(snapshot, entry);
        if (hierarchical) {
            symbols.push_back({{"name", name},
                               {"detail", detail},
                               {"kind", SYMBOL_KIND_KEY},
                               {"range", range_json(snapshot.index(), whole)},
                               {"selectionRange",
                                line_range_json(snapshot.index(), key_range(snapshot, entry))}});
        } else {
            // Without a place for the detail, the title follows the key.
            symbols.push_back(
                {{"name", detail.empty() ? name : name + "  " + detail},
                 {"kind", SYMBOL_KIND_KEY},
                 {"location", {{"uri", uri}, {"range", range_json(snapshot.index(), whole)}}}});
        }
    }
    return symbols;
}

std::optional<TextRange> found_place(const Snapshot& snapshot, const EntrySummary& entry) {
    if (entry.key_too_long || entry.found_line == 0) return std::nullopt;
    const std::size_t begin = snapshot.text_offset(entry.found_line, entry.found_column);
    const std::size_t end =
        std::min(snapshot.text_offset(entry.found_line, entry.found_column + entry.key.size()),
                 snapshot.line_text_end(entry.found_line));
    return TextRange{begin, std::max(begin, end)};
}

}  // namespace lsp
