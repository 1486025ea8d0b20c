#include "tools/file_check.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <unordered_map>

#include "lookup/entry_lookup.h"
#include "text/escape.h"

// Which findings are errors and which warnings. An error is a trap where a
// viewport shows the wrong entry, or none, or loses text the author wrote; a
// warning is one where a viewport shows something the author likely did not
// mean, but nothing is lost.
//
// Claims about keys are about the key: what a viewport asking for it shows.
// The entry may still be reached by another key; where one of at most 15
// bytes reaches it (the shortest beginning of its entry line whose first
// matching piece is the entry line), the finding names it, else it says
// that no such key exists.
//
//   finding                                          severity
//   file begins with a UTF-8 byte order mark          error    the first key as seen finds
//                                                               another line, or nothing
//   key finds another line first (duplicate, prefix,  error    wrong entry shown
//     body line, piece of a long line), or nothing
//   key longer than 15 bytes                          error    no viewport can ask for it
//   text cut at the size limit                        error    text lost
//   piece of a long line taken as a separator         error    text lost
//   last line without a line end, bytes lost          error    text lost
//   NUL byte in a line                                error    text lost
//   last line without a line end, nothing lost        warning
//   line end shown as an extra empty line             warning
//   line that looks like a separator and is not       warning  shown as text
//   lone CR, 0x1A before the file's end               warning  shown as text
//   file without any entry                            warning
//
// A lone CR that a viewport's text holds directly before an LF is no
// finding: the edit control takes it as part of the line end and shows
// nothing of it (CR CR LF in the file). A lone CR or a 0x1A that no
// viewport's text holds (after a NUL, in a last line without a line end,
// behind a cut) is not called shown either: what loses it is reported.

namespace {

constexpr std::size_t MIN_LOOK_ALIKE_HYPHENS = 5;   // "--" and "----" are ordinary text

// Joins the parts of a message. (Appending part by part also keeps the
// chained operator+ of strings, which g++ 12 misjudges in optimised builds
// with -Wrestrict, out of this file.)
std::string text_of(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string quoted(std::string_view key) { return text_of({"'", printable_text(key), "'"}); }

std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
    return text_of({std::to_string(count), " ", count == 1 ? one : many});
}

std::string bytes_count(std::size_t count) { return count_of(count, "byte", "bytes"); }

std::string byte_number(std::size_t column) { return text_of({"byte ", std::to_string(column + 1)}); }

std::string line_number(int line) { return text_of({"line ", std::to_string(line)}); }

constexpr std::string_view BLANK_FIRST =
    "this line begins with a blank, and a key is compared from a line's first byte";

// How a viewport shows a byte of the file.
enum class Shown { AS_TEXT, AS_LINE_END, LOST };

class Checker {
public:
    explicit Checker(const FileAnalysis& analysis)
        : analysis_(analysis), search_line_pieces_(analysis.lines.size()) {
        for (const Piece& piece : analysis.search_pieces)
            search_line_pieces_[static_cast<std::size_t>(piece.line - 1)].push_back(piece);
        for (const EntryInfo& entry : analysis.entries) entry_lines_.emplace(entry.line, &entry);
    }

    std::vector<Finding> run() {
        if (analysis_.entries.empty())
            add(1, Severity::WARNING, FindingKind::NO_ENTRY,
                analysis_.lines.empty() ? "the file is empty: it holds no entry" : "the file holds no entry");
        if (analysis_.raw.byte_order_mark) check_byte_order_mark();
        for (const EntryInfo& entry : analysis_.entries) check_entry(entry);
        for (std::size_t i = 0; i < analysis_.lines.size(); ++i) check_line(static_cast<int>(i) + 1);
        check_raw_marks();
        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.kind < b.kind;
        });
        return std::move(findings_);
    }

private:
    void add(int line, Severity severity, FindingKind kind, std::string text) {
        findings_.push_back({line, severity, kind, std::move(text)});
    }

    static std::size_t index_of(int line) { return static_cast<std::size_t>(line - 1); }

    const FileLine& line_at(int line) const { return analysis_.lines[index_of(line)]; }

    bool begins_with_blank(int line) const {
        const std::string& text = line_at(line).text;
        return !text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r');
    }

    const EntryInfo* entry_at(int line) const {
        const auto found = entry_lines_.find(line);
        return found == entry_lines_.end() ? nullptr : found->second;
    }

    void check_byte_order_mark() {
        std::string text =
            "the file begins with a UTF-8 byte order mark (the bytes EF BB BF), which an editor hides but "
            "the lookup takes as the first bytes of line 1";
        const std::string& visible = analysis_.visible_first_key;
        if (!visible.empty() && visible.size() <= MAX_KEY_LENGTH) {
            const int found = analysis_.visible_first_key_line;
            text = text_of({text, ": the key of this entry is ", quoted(analysis_.entries.front().key),
                            ", and key ", quoted(visible),
                            found == 0 ? std::string(" finds nothing")
                                       : text_of({" finds ", line_number(found), " instead"})});
        }
        add(1, Severity::ERROR, FindingKind::BYTE_ORDER_MARK, std::move(text));
    }

    // What else reaches an entry that its own key does not show.
    static std::string reach_text(const EntryInfo& entry) {
        if (entry.reachable) return text_of({"; a key of ", quoted(entry.reaching_key), " would show it"});
        return text_of({"; no key of at most ", std::to_string(MAX_KEY_LENGTH), " bytes would show it"});
    }

    void check_entry(const EntryInfo& entry) {
        const std::string key = quoted(entry.key);
        if (entry.key_too_long) {
            add(entry.line, Severity::ERROR, FindingKind::KEY_TOO_LONG,
                text_of({"key ", key, " is ", bytes_count(entry.key.size()),
                         " long: no viewport can ask for this key, as a viewport's key holds at most ",
                         std::to_string(MAX_KEY_LENGTH), " bytes", reach_text(entry)}));
            return;
        }
        if (entry.found_line == 0) {
            std::string why;
            if (begins_with_blank(entry.line))
                why = text_of({": ", BLANK_FIRST});
            else if (!line_at(entry.line).has_line_end)
                why = text_of({": this is the last line, it has no line end and it is shorter than ",
                               std::to_string(SEARCH_READ_LIMIT - 1), " bytes, so the search never uses it"});
            add(entry.line, Severity::ERROR, FindingKind::KEY_NOT_FOUND,
                text_of({"key ", key, " finds nothing", why, reach_text(entry)}));
            return;
        }
        if (!entry.shown) {
            add(entry.line, Severity::ERROR, FindingKind::KEY_SHADOWED,
                text_of({shadow_text(entry, key), reach_text(entry)}));
            return;
        }
        if (entry.text_end == TextEnd::SIZE_LIMIT)
            add(entry.line, Severity::ERROR, FindingKind::TEXT_CUT,
                text_of({"entry ", key, " is cut at the size limit: a viewport shows ",
                         bytes_count(entry.shown_text.size()), ", ", line_number(entry.last_shown_line),
                         " is the last one shown", entry.last_shown_in_part ? " (in part)" : "", ", and ",
                         bytes_count(entry.lost_bytes), " of the entry are lost"}));
        if (entry.text_end == TextEnd::PIECE_SEPARATOR)
            add(entry.end_line, Severity::ERROR, FindingKind::TEXT_ENDED_BY_PIECE,
                text_of(
                    {"from ", byte_number(entry.end_column),
                     ", this line is read as a piece of its own that begins with nine hyphens, which ends "
                     "the text of entry ",
                     key, " (", line_number(entry.line), "): ", bytes_count(entry.lost_bytes),
                     " of the entry are lost"}));
    }

    std::string shadow_text(const EntryInfo& entry, const std::string& key) const {
        const std::string found = line_number(entry.found_line);
        if (entry.found_line > entry.line || (entry.found_line == entry.line && entry.found_column > 0))
            return text_of({"key ", key, " finds ", found, " instead",
                            begins_with_blank(entry.line) ? ": " : "",
                            begins_with_blank(entry.line) ? BLANK_FIRST : ""});
        if (entry.found_column > 0)
            return text_of(
                {"key ", key, " finds ", found, " first: from ", byte_number(entry.found_column),
                 ", that line is read as a piece of its own, which begins with the key, so a viewport "
                 "shows the text from there instead"});
        if (const EntryInfo* other = entry_at(entry.found_line)) {
            if (other->key == entry.key)
                return text_of({"duplicate key ", key, ": it finds ", found,
                                " first, which has the same key, so a viewport shows that entry instead"});
            return text_of({"key ", key, " finds ", found, " first, whose key ", quoted(other->key),
                            " begins with it, so a viewport shows that entry instead"});
        }
        return text_of({"key ", key, " finds ", found,
                        " first, which begins with it, so a viewport shows the text from ", found,
                        " instead"});
    }

    // The piece of `line`, as a viewport reads it, that holds `column`; for
    // a byte that no text read reached, the piece the search read.
    const Piece* piece_holding(int line, std::size_t column) const {
        for (const std::vector<Piece>* pieces :
             {&analysis_.line_pieces[index_of(line)], &search_line_pieces_[index_of(line)]})
            for (const Piece& piece : *pieces)
                if (piece.column <= column && column < piece.column + piece.bytes.size()) return &piece;
        return nullptr;
    }

    void check_line(int number) {
        const std::string& text = line_at(number).text;

        if (!is_separator_line(text)) {
            std::size_t blanks = 0;
            while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) ++blanks;
            std::size_t hyphens = 0;
            while (blanks + hyphens < text.size() && text[blanks + hyphens] == '-') ++hyphens;
            // Too few hyphens, blanks before them, or both.
            if (hyphens >= MIN_LOOK_ALIKE_HYPHENS)
                add(number, Severity::WARNING, FindingKind::SEPARATOR_LOOK_ALIKE,
                    text_of({"this line is text, not a separator line: a separator line begins with nine "
                             "hyphens, and this one begins with ",
                             blanks > 0 ? text_of({count_of(blanks, "blank", "blanks"), " and "}) : "",
                             std::to_string(hyphens), " hyphens"}));
        }

        // A line end left alone by a long line's whole pieces: the body
        // reads it as an empty piece, which the text holds as CR LF.
        if (analysis_.text_owner[index_of(number)] >= 0) {
            for (const Piece& piece : analysis_.line_pieces[index_of(number)]) {
                if (piece.column > 0 && piece.limit == BODY_READ_LIMIT && piece.bytes == "\n") {
                    add(number, Severity::WARNING, FindingKind::EXTRA_EMPTY_LINE,
                        text_of(
                            {"this line of ", bytes_count(text.size()),
                             " fills whole read pieces, so its line end is read as a piece of its own and "
                             "shows as an extra empty line"}));
                    break;
                }
            }
        }
    }

    // How a viewport shows the byte at `mark`: in the pieces of the shown
    // text that holds its line, else in the pieces the search reads.
    Shown shown_as(const ByteMark& mark) const {
        const std::size_t at = index_of(mark.line);
        const bool in_text = analysis_.text_owner[at] >= 0;
        for (const Piece& piece : in_text ? analysis_.line_pieces[at] : search_line_pieces_[at]) {
            if (mark.column < piece.column || mark.column >= piece.column + piece.bytes.size()) continue;
            const std::size_t offset = mark.column - piece.column;
            // The read that met the file's end is not used, nothing after a
            // NUL is taken, and a body piece shorter than two bytes becomes
            // CR LF.
            if (piece.at_end || offset >= piece.length) return Shown::LOST;
            if (piece.limit == BODY_READ_LIMIT && piece.length < 2) return Shown::LOST;
            // The edit control takes a CR directly before an LF as part of
            // the line end.
            if (piece.bytes[offset] == '\r' && offset + 1 < piece.length && piece.bytes[offset + 1] == '\n')
                return Shown::AS_LINE_END;
            return Shown::AS_TEXT;
        }
        return Shown::LOST;   // the text stopped before it
    }

    std::vector<ByteMark> shown_as_text(const std::vector<ByteMark>& marks) const {
        std::vector<ByteMark> shown;
        for (const ByteMark& mark : marks)
            if (shown_as(mark) == Shown::AS_TEXT) shown.push_back(mark);
        return shown;
    }

    void check_raw_marks() {
        const RawFacts& raw = analysis_.raw;
        report_marks(shown_as_text(raw.lone_crs), FindingKind::LONE_CR, "a CR not followed by LF",
                     "CRs not followed by LF", "shown as text");
        report_marks(shown_as_text(raw.inner_end_marks), FindingKind::INNER_END_MARK, "a 0x1A byte",
                     "0x1A bytes", "shown as text: only a 0x1A that is the file's last byte ends the file");

        int last_nul_line = 0;
        for (const ByteMark& nul : raw.nuls) {
            if (nul.line == last_nul_line) continue;   // the first NUL of a line tells what it loses
            last_nul_line = nul.line;
            check_nul(nul);
        }

        if (raw.last_line_unended && raw.line_count > 0) check_unended_last_line(raw.line_count);
    }

    // One finding per line, however many marks it holds.
    void report_marks(const std::vector<ByteMark>& marks, FindingKind kind, std::string_view one,
                      std::string_view many, std::string_view consequence) {
        for (std::size_t i = 0; i < marks.size();) {
            std::size_t j = i;
            while (j < marks.size() && marks[j].line == marks[i].line) ++j;
            const std::string first = byte_number(marks[i].column);
            add(marks[i].line, Severity::WARNING, kind,
                j - i == 1 ? text_of({one, " at ", first, " is ", consequence})
                           : text_of({std::to_string(j - i), " ", many, ", the first at ", first, ", are ",
                                      consequence}));
            i = j;
        }
    }

    void check_nul(const ByteMark& nul) {
        const Piece* piece = piece_holding(nul.line, nul.column);
        if (piece == nullptr) return;   // never read: nothing to tell
        const std::size_t offset = nul.column - piece->column;
        const std::size_t content = piece->bytes.size() - (piece->ends_line() ? 1 : 0);
        const std::string at = text_of({"a NUL byte at ", byte_number(nul.column)});
        std::string text;
        if (piece->limit == BODY_READ_LIMIT && offset < 2) {
            // The piece is shorter than two bytes before its NUL: the body
            // puts CR LF in its place.
            text = text_of({at, " makes a viewport show ",
                            piece->column == 0 && piece->ends_line() ? "this line" : "this piece of the line",
                            " as an empty line: its ", bytes_count(content), " are lost"});
        } else if (piece->ends_line()) {
            const std::size_t after = content - offset - 1;
            text = after > 0 ? text_of({at, " ends this line for a viewport: the ", bytes_count(after),
                                        " after it and the line end are lost"})
                             : text_of({at, " ends this line for a viewport: the line end is lost"});
        } else {
            text = text_of({at, " cuts this line's piece short: the ", bytes_count(content - offset - 1),
                            " after it, to ", byte_number(piece->column + content - 1), ", are lost"});
        }
        add(nul.line, Severity::ERROR, FindingKind::NUL_BYTE, std::move(text));
    }

    void check_unended_last_line(int number) {
        const std::string& text = line_at(number).text;
        // What the read that meets the file's end stores is lost. When the
        // text holding the line stopped before that read (cut at the limit),
        // the line is told about as the search reads it.
        const int owner = analysis_.text_owner[index_of(number)];
        const bool read_to_end =
            owner < 0 || analysis_.entries[static_cast<std::size_t>(owner)].text_end == TextEnd::END_OF_FILE;
        std::size_t lost = 0;
        for (const Piece& piece :
             read_to_end ? analysis_.line_pieces[index_of(number)] : search_line_pieces_[index_of(number)])
            if (piece.at_end) lost = piece.bytes.size();

        const bool text_line =
            !is_separator_line(text) && text.find_first_not_of(" \t\r") != std::string::npos;
        if (!text_line) {
            add(number, Severity::WARNING, FindingKind::UNENDED_LAST_LINE, "the last line has no line end");
        } else if (lost == 0) {
            add(number, Severity::WARNING, FindingKind::UNENDED_LAST_LINE,
                "the last line has no line end (nothing of it is lost, as it fills whole read pieces)");
        } else {
            add(number, Severity::ERROR, FindingKind::UNENDED_LAST_LINE,
                text_of({"the last line has no line end, so ", lost == text.size() ? "all its " : "its last ",
                         bytes_count(lost), " are lost"}));
        }
    }

    const FileAnalysis& analysis_;
    std::vector<std::vector<Piece>> search_line_pieces_;   // the search's pieces, by line
    std::unordered_map<int, const EntryInfo*> entry_lines_;   // entries by their entry line
    std::vector<Finding> findings_;
};

}   // namespace

std::vector<Finding> check_error_file(const FileAnalysis& analysis) { return Checker(analysis).run(); }

std::string format_findings(std::string_view file_name, const std::vector<Finding>& findings) {
    std::string out;
    const std::string shown_name = printable_text(file_name);
    std::size_t errors = 0, warnings = 0;
    for (const Finding& finding : findings) {
        const bool error = finding.severity == Severity::ERROR;
        (error ? errors : warnings) += 1;
        out.append(shown_name);
        out.push_back(':');
        out.append(std::to_string(finding.line));
        out.append(error ? ": error: " : ": warning: ");
        out.append(finding.text);
        out.push_back('\n');
    }
    out.append(shown_name);
    out.append(": ");
    if (errors == 0 && warnings == 0) {
        out.append("no findings");
    } else {
        std::string counts;
        if (errors > 0) counts = count_of(errors, "error", "errors");
        if (warnings > 0) counts += (counts.empty() ? "" : ", ") + count_of(warnings, "warning", "warnings");
        out.append(counts);
    }
    out.push_back('\n');
    return out;
}
