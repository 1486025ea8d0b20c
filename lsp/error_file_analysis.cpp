// Built on the author tools' public interface (tools/), and on the lookup
// for the text of a key. Whatever shape the tools' analysis takes, only this
// file follows it.
#include "lsp/error_file_analysis.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "lookup/entry_lookup.h"
#include "lookup/text_stream.h"
#include "text/encoding_option.h"
#include "text/text_codec.h"
#include "text/utf8_encoder.h"
#include "text/utf8_validation.h"
#include "text/visible_text.h"
#include "tools/entry_listing.h"
#include "tools/file_analysis.h"
#include "tools/readable_text.h"
#include "tools/warning_options.h"

namespace lsp {

namespace {

// The bytes of one line (1-based, ending at LF) without its line end, and
// whether that end is CR LF.
struct LineBytes {
    std::string_view text;
    bool crlf = false;
};

class LineStarts {
public:
    explicit LineStarts(std::string_view bytes) : bytes_(bytes) {
        starts_.push_back(0);
        for (const char* p = bytes.data();
             (p = static_cast<const char*>(
                  std::memchr(p, '\n', bytes.size() - (p - bytes.data())))) != nullptr;
             ++p)
            starts_.push_back(static_cast<std::size_t>(p - bytes.data()) + 1);
    }
    LineBytes line(int number) const {
        const std::size_t index = static_cast<std::size_t>(number - 1);
        if (number < 1 || index >= starts_.size()) return {};
        const std::size_t begin = starts_[index];
        std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : bytes_.size();
        bool crlf = false;
        if (index + 1 < starts_.size() && end > begin && bytes_[end - 1] == '\r') {
            --end;
            crlf = true;
        }
        return {bytes_.substr(begin, end - begin), crlf};
    }
    // The line end the file uses most: CR LF when most lines that end end so.
    std::string usual_line_end() const {
        std::size_t crlf = 0;
        for (std::size_t i = 1; i < starts_.size(); ++i)
            if (starts_[i] >= 2 && bytes_[starts_[i] - 2] == '\r') ++crlf;
        return crlf * 2 > starts_.size() - 1 && crlf > 0 ? "\r\n" : "\n";
    }

private:
    std::string_view bytes_;
    std::vector<std::size_t> starts_;
};

std::string line_name(int line) { return "line " + std::to_string(line); }

// The edits that do what a finding's hint says, where an edit does it.
std::vector<QuickFix> fixes_for(const Finding& finding, const LineStarts& lines) {
    const LineBytes line = lines.line(finding.line);
    const std::string_view text = line.text;
    std::vector<QuickFix> fixes;
    // One fix per byte of the kind on the line, from the finding's on.
    auto remove_each = [&](char byte, const std::string& title) {
        QuickFix fix{title, {}};
        for (std::size_t i = finding.column > 0 ? finding.column - 1 : 0; i < text.size(); ++i)
            if (text[i] == byte) fix.edits.push_back({finding.line, i, i + 1, ""});
        if (!fix.edits.empty()) fixes.push_back(std::move(fix));
    };
    auto one_edit = [&](std::string title, int at, std::size_t begin, std::size_t end,
                        std::string insert) {
        fixes.push_back({std::move(title), {{at, begin, end, std::move(insert)}}});
    };
    switch (finding.kind) {
        case FindingKind::MISSING_SEPARATOR:
            one_edit("Insert a separator line before " + line_name(finding.line), finding.line, 0,
                     0,
                     std::string(ENTRY_SEPARATOR) + (line.crlf ? "\r\n" : lines.usual_line_end()));
            break;
        case FindingKind::SEPARATOR_LOOK_ALIKE: {
            std::size_t end = 0;
            while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
            while (end < text.size() && text[end] == '-') ++end;
            one_edit("Make " + line_name(finding.line) + " a separator line", finding.line, 0, end,
                     ENTRY_SEPARATOR);
            break;
        }
        case FindingKind::BYTE_ORDER_MARK:
            if (text.substr(0, 3) == "\xEF\xBB\xBF")
                one_edit("Remove the byte order mark", 1, 0, 3, "");
            break;
        case FindingKind::NUL_BYTE:
            if (finding.column >= 1 && finding.column - 1 < text.size())
                one_edit("Remove the NUL byte", finding.line, finding.column - 1, finding.column,
                         "");
            break;
        case FindingKind::LONE_CR:
            remove_each('\r', "Remove the lone CR on " + line_name(finding.line));
            break;
        case FindingKind::INNER_END_MARK:
            remove_each('\x1A', "Remove the 0x1A byte on " + line_name(finding.line));
            break;
        case FindingKind::UNENDED_LAST_LINE:
            if (!finding.fix.empty())
                one_edit("End the last line with a line end", finding.line, text.size(),
                         text.size(), lines.usual_line_end());
            break;
        case FindingKind::TEXT_ENDED_BY_PIECE:
        case FindingKind::CUT_CHARACTER:
            // "break line N before byte B": the piece then begins a line.
            if (finding.fix.starts_with("break ") && finding.column > 1 &&
                finding.column - 1 <= text.size())
                one_edit("Break " + line_name(finding.line) + " before byte " +
                             std::to_string(finding.column),
                         finding.line, finding.column - 1, finding.column - 1,
                         line.crlf ? "\r\n" : lines.usual_line_end());
            break;
        case FindingKind::KEY_NOT_FOUND:
        case FindingKind::KEY_SHADOWED:
            if (finding.fix == "remove the blanks before the key") {
                std::size_t end = 0;
                while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
                one_edit("Remove the blanks before the key", finding.line, 0, end, "");
            }
            break;
        default: break;
    }
    return fixes;
}

}  // namespace

// The analysis refers to the bytes, which the document keeps.
struct ErrorFileAnalysis::State {
    State(std::string_view file, const std::string& encoding)
        : bytes(file), analysis(bytes, text::TextCodec::open(encoding)) {}

    std::string_view bytes;
    FileAnalysis analysis;
    mutable std::optional<std::vector<EntrySummary>> entries;
};

ErrorFileAnalysis::ErrorFileAnalysis(std::string_view bytes, const std::string& encoding,
                                     const std::vector<std::string>& warnings)
    : state_(std::make_unique<State>(bytes, encoding)) {
    WarningOptions options;
    std::string reason;
    for (const std::string& value : warnings) add_warning_option(value, options, reason);
    const std::vector<Reported> reported = state_->analysis.reported(options);
    if (reported.empty()) return;  // most versions: no line looked at again
    const LineStarts lines(state_->bytes);
    findings_.reserve(reported.size());
    for (const Reported& item : reported) {
        const Finding& finding = item.finding;
        AnalysedFinding out;
        out.line = finding.line;
        out.column = finding.column > 0 ? finding.column - 1 : 0;
        const std::string_view line = lines.line(finding.line).text;
        out.end_column = std::max(out.column, line.size());
        if (!finding.key.empty() && line.substr(out.column).starts_with(finding.key))
            out.end_column = out.column + finding.key.size();
        out.error = finding.severity == Severity::ERROR || item.promoted;
        out.code = std::string(finding_name(finding.kind));
        out.message = finding.text;
        for (const Note& note : finding.notes)
            out.notes.push_back({note.line, note.column > 0 ? note.column - 1 : 0, note.text});
        if (!finding.fix.empty())
            out.notes.push_back({finding.line, out.column, "to fix it, " + finding.fix});
        out.fixes = fixes_for(finding, lines);
        out.key = finding.key;
        findings_.push_back(std::move(out));
    }
}

ErrorFileAnalysis::~ErrorFileAnalysis() = default;

std::string_view ErrorFileAnalysis::bytes() const { return state_->bytes; }

const std::vector<EntrySummary>& ErrorFileAnalysis::entries() const {
    if (state_->entries) return *state_->entries;
    const FileAnalysis& analysis = state_->analysis;
    const Entries& all = analysis.model().entries();
    std::vector<EntrySummary> entries;
    entries.reserve(all.size());
    for (std::size_t e = 0; e < all.size(); ++e) {
        const Entry& entry = all[e];
        const EntryLookup lookup = analysis.lookups().of(e);
        EntrySummary out;
        out.line = entry.line;
        out.last_line = std::max(entry.line, entry.last_line);
        out.key = std::string(entry.key);
        out.key_column = static_cast<std::size_t>(entry.key.data() -
                                                  analysis.model().text_of(entry.line).data());
        out.title = std::string(analysis.model().title_of(entry));
        out.swallowed_by = entry.swallowed_by;
        out.marks = entry_marks(entry, lookup);
        out.key_too_long = entry.key_too_long;
        out.found_line = lookup.by_key.found ? lookup.by_key.line : 0;
        out.found_column = lookup.by_key.found ? lookup.by_key.column : 0;
        out.shown = lookup.shown;
        out.shown_length = lookup.by_key.text.length;
        entries.push_back(std::move(out));
    }
    state_->entries = std::move(entries);
    return *state_->entries;
}

namespace {

// The document's bytes, handed to a text stream as a file would be.
class BytesSource : public ByteSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    long read(char* buffer, std::size_t capacity) override {
        const std::size_t count = std::min(capacity, bytes_.size() - position_);
        std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<long>(count);
    }

private:
    std::string_view bytes_;
    std::size_t position_ = 0;
};

// The lookup's buffers are as large as a viewport's: kept off the stack.
struct LookupBuffers {
    TextStream stream;
    LineBuffer line{};
    TextBuffer text{};
};

}  // namespace

bool ErrorFileAnalysis::viewport_text(std::string_view key, std::string& text,
                                      std::size_t& length) const {
    text.clear();
    length = 0;
    if (key.size() > MAX_KEY_LENGTH || key.find('\0') != std::string_view::npos) return false;
    char entryKey[ENTRY_KEY_SIZE] = {};
    std::memcpy(entryKey, key.data(), key.size());
    BytesSource source(state_->bytes);
    auto buffers = std::make_unique<LookupBuffers>();
    buffers->stream.open_source(source);
    std::int32_t textLength = 0;
    const bool found =
        lookup_entry(entryKey, buffers->stream, buffers->line, buffers->text, textLength);
    buffers->stream.close();
    if (!found) return false;
    length = static_cast<std::size_t>(textLength);
    // Its lines as show prints them to a terminal: decoded (auto chooses on
    // the viewport's text), every control shown as characters that cannot
    // steer a display, each line with its newline. A CR directly before an
    // LF belongs to the line end, and a last line without an LF gets its
    // newline too.
    const std::string_view shown(buffers->text, length);
    const text::TextCodec codec = state_->analysis.encoding().codec.resolved_for(shown);
    for (std::size_t start = 0; start < shown.size();) {
        std::size_t end = shown.find('\n', start);
        const bool has_lf = end != std::string_view::npos;
        if (!has_lf) end = shown.size();
        std::size_t line_end = end;
        if (has_lf && line_end > start && shown[line_end - 1] == '\r') --line_end;
        text += text::to_utf8(
            text::line_characters(shown.substr(start, line_end - start), codec, true));
        text.push_back('\n');
        start = end + 1;
    }
    return true;
}

std::string ErrorFileAnalysis::readable(std::string_view bytes, int line) const {
    const FileAnalysis& analysis = state_->analysis;
    return readable_text(analysis.encoding().of_line(analysis.model(), line), bytes);
}

bool valid_warning_option(const std::string& value, std::string& reason) {
    WarningOptions options;
    return add_warning_option(value, options, reason);
}

bool valid_encoding(const std::string& name, std::string& spelt, std::string& reason) {
    return text::choose_encoding(name.empty() ? std::string(text::TextCodec::AUTO) : name, spelt,
                                 reason);
}

bool auto_reads_file_as_utf8(std::string_view bytes) { return text::is_valid_utf8(bytes); }

std::size_t viewport_capacity() { return static_cast<std::size_t>(MAX_TEXT_LENGTH); }

std::size_t longest_asked_key() { return MAX_KEY_LENGTH; }

}  // namespace lsp
