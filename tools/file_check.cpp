#include "tools/file_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "lookup/entry_lookup.h"
#include "text/escape.h"
#include "tools/encoding_check.h"
#include "tools/work_counter.h"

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
//   entry line without a separator before it          warning  by the file's shape: a guess
//   line not valid in the encoding, a text cut         warning  what shows is not what was
//     inside a character, keys equal in NFC only                  written (encoding_check.h)
//
// A lone CR that a viewport's text holds directly before an LF is no
// finding: the edit control takes it as part of the line end and shows
// nothing of it (CR CR LF in the file). A lone CR or a 0x1A that no
// viewport's text holds (after a NUL, in a last line without a line end,
// behind a cut) is not called shown either: what loses it is reported.

namespace {

constexpr std::size_t MIN_LOOK_ALIKE_HYPHENS = 5;  // "--" and "----" are ordinary text

// Joins the parts of a message. (Appending part by part also keeps the
// chained operator+ of strings, which g++ 12 misjudges in optimised builds
// with -Wrestrict, out of this file.)
std::string text_of(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

constexpr std::size_t LONGEST_QUOTED_KEY = 40;
constexpr std::size_t QUOTED_KEY_CUT = 32;

std::string quoted(std::string_view key) { return quoted_key(key); }

std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
    return text_of({std::to_string(count), " ", count == 1 ? one : many});
}

std::string bytes_count(std::size_t count) { return count_of(count, "byte", "bytes"); }

std::string byte_number(std::size_t column) {
    return text_of({"byte ", std::to_string(column + 1)});
}

std::string line_number(int line) { return text_of({"line ", std::to_string(line)}); }

constexpr std::string_view BLANK_FIRST =
    "this line begins with a blank, and a key is compared from a line's first byte";

// Whether the text holds a byte below 0x20 (a CR, a 0x1A or a NUL among
// them), eight bytes at a time: most lines hold none, and are passed over.
bool has_control_byte(std::string_view text) {
    constexpr std::uint64_t ONES = 0x0101010101010101ULL, HIGHS = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, 8);
        if (((word - ONES * 0x20) & ~word & HIGHS) != 0) return true;
    }
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) < 0x20) return true;
    return false;
}

// How a viewport shows a byte of the file.
enum class Shown { AS_TEXT, AS_LINE_END, LOST };

class Checker final : public LineVisitor {
public:
    // Lines are checked as the analysis reads them, then the entries.
    void visit_line(const FileAnalysis& analysis, const LineVisit& line) override {
        if (analysis_ == nullptr) {
            analysis_ = &analysis;
            for (const EntryInfo& entry : analysis.entries)
                if (entry.swallowed_by != 0 && entry.look_alike_line != 0)
                    look_alike_swallows_.emplace(entry.look_alike_line, &entry);
        }
        const bool unended_last =
            line.number == analysis.raw.line_count && analysis.raw.last_line_unended;
        if (!unended_last && may_pass_over(line)) return;
        check_line(line);
        check_raw_marks(line);
        if (unended_last) check_unended_last_line(line);
    }

    // Most lines hold printable ASCII alone, and are read in one piece: of
    // the line checks, only a look-alike separator can be found in such a
    // line, and it begins, after its blanks, with a hyphen.
    static bool may_pass_over(const LineVisit& line) {
        if (!line.plain || line.viewport.size() > 1) return false;
        std::size_t at = 0;
        while (at < line.text.size() && (line.text[at] == ' ' || line.text[at] == '\t')) ++at;
        return at == line.text.size() || line.text[at] != '-';
    }

    std::vector<Finding> finish(const FileAnalysis& analysis) {
        analysis_ = &analysis;
        if (analysis.entries.empty())
            add(1, Severity::WARNING, FindingKind::NO_ENTRY,
                analysis.raw.line_count == 0 ? "the file is empty: it holds no entry"
                                             : "the file holds no entry");
        if (analysis.raw.byte_order_mark) check_byte_order_mark();
        for (const EntryInfo& entry : analysis.entries) check_entry(entry);
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding& a, const Finding& b) {
                             return a.line != b.line ? a.line < b.line : a.kind < b.kind;
                         });
        return std::move(findings_);
    }

private:
    Finding& add(int line, Severity severity, FindingKind kind, std::string text,
                 std::size_t column = 1) {
        Finding finding;
        finding.line = line;
        finding.severity = severity;
        finding.kind = kind;
        finding.text = std::move(text);
        finding.column = column;
        findings_.push_back(std::move(finding));
        return findings_.back();
    }

    // Whether the entry line begins with a blank (the blanks before its key).
    static bool begins_with_blank(const EntryInfo& entry) { return entry.indented; }

    // The entry that the look-alike separator on `line` leaves in the body
    // of the entry before, or null.
    const EntryInfo* swallowed_after(int line) const {
        const auto found = look_alike_swallows_.find(line);
        return found == look_alike_swallows_.end() ? nullptr : found->second;
    }

    const EntryInfo* entry_at(int line) const { return analysis_->entry_at(line); }

    // Whether the entry line has no line end: the file's last line lacks one.
    bool unended(const EntryInfo& entry) const {
        return entry.line == analysis_->raw.line_count && analysis_->raw.last_line_unended;
    }

    void check_byte_order_mark() {
        std::string text =
            "the file begins with a UTF-8 byte order mark (the bytes EF BB BF), which an editor hides but "
            "the lookup takes as the first bytes of line 1";
        const std::string& visible = analysis_->visible_first_key;
        if (!visible.empty() && visible.size() <= MAX_KEY_LENGTH) {
            const int found = analysis_->visible_first_key_line;
            text = text_of({text, ": the key of this entry is ",
                            quoted(analysis_->entries.front().key()), ", and key ", quoted(visible),
                            found == 0 ? std::string(" finds nothing")
                                       : text_of({" finds ", line_number(found), " instead"})});
        }
        add(1, Severity::ERROR, FindingKind::BYTE_ORDER_MARK, std::move(text)).fix =
            "save the file without a byte order mark";
    }

    // What else reaches an entry that its own key does not show.
    static std::string reach_text(const EntryInfo& entry) {
        if (entry.reachable)
            return text_of({"; a key of ", quoted(entry.reaching_key()), " would show it"});
        return text_of(
            {"; no key of at most ", std::to_string(MAX_KEY_LENGTH), " bytes would show it"});
    }

    void check_entry(const EntryInfo& entry) {
        const TextStop* stop =
            entry.stop != EntryInfo::NO_STOP ? &analysis_->stop_of(entry) : nullptr;
        if (entry.swallowed_by != 0) {
            check_swallowed(entry);
            return;
        }
        // Most entries have no finding: their key is quoted only for one.
        if (!entry.key_too_long && entry.found_line != 0 && entry.shown &&
            entry.stop == EntryInfo::NO_STOP)
            return;
        const std::string key = quoted(entry.key());
        if (entry.key_too_long) {
            Finding& finding = add(
                entry.line, Severity::ERROR, FindingKind::KEY_TOO_LONG,
                text_of(
                    {"key ", key, " is ", bytes_count(entry.key().size()),
                     " long: no viewport can ask for this key, as a viewport's key holds at most ",
                     std::to_string(MAX_KEY_LENGTH), " bytes", reach_text(entry)}));
            finding.fix =
                text_of({"shorten the key to at most ", std::to_string(MAX_KEY_LENGTH), " bytes"});
            finding.key = entry.key();
            return;
        }
        if (entry.found_line == 0) {
            std::string why;
            if (begins_with_blank(entry))
                why = text_of({": ", BLANK_FIRST});
            else if (unended(entry))
                why = text_of(
                    {": this is the last line, it has no line end and it is shorter than ",
                     std::to_string(SEARCH_READ_LIMIT - 1), " bytes, so the search never uses it"});
            Finding& finding =
                add(entry.line, Severity::ERROR, FindingKind::KEY_NOT_FOUND,
                    text_of({"key ", key, " finds nothing", why, reach_text(entry)}));
            finding.key = entry.key();
            if (begins_with_blank(entry))
                finding.fix = "remove the blanks before the key";
            else if (unended(entry))
                finding.fix = "end the last line with a line end";
            return;
        }
        if (!entry.shown) {
            const EntryInfo* other = entry_at(entry.found_line);
            const bool duplicate = entry.found_column == 0 && entry.found_line < entry.line &&
                                   other != nullptr && other->key() == entry.key();
            Finding& finding =
                add(entry.line, Severity::ERROR,
                    duplicate ? FindingKind::DUPLICATE_KEY : FindingKind::KEY_SHADOWED,
                    text_of({shadow_text(entry, key), reach_text(entry)}));
            finding.key = entry.key();
            add_shadow_notes(entry, finding);
            return;
        }
        if (stop == nullptr) return;
        if (entry.text_end == TextEnd::SIZE_LIMIT)
            add(entry.line, Severity::ERROR, FindingKind::TEXT_CUT,
                text_of({"entry ", key, " is cut at the size limit: a viewport shows ",
                         bytes_count(entry.shown_length), ", ", line_number(stop->last_shown_line),
                         " is the last one shown", stop->last_shown_in_part ? " (in part)" : "",
                         ", and ", bytes_count(stop->lost_bytes), " of the entry are lost"}))
                .fix = text_of({"shorten the entry to at most ", std::to_string(MAX_TEXT_LENGTH),
                                " bytes of text, or split it into two entries"});
        if (entry.text_end == TextEnd::PIECE_SEPARATOR) {
            Finding& finding = add(
                stop->end_line, Severity::ERROR, FindingKind::TEXT_ENDED_BY_PIECE,
                text_of(
                    {"from ", byte_number(stop->end_column),
                     ", this line is read as a piece of its own that begins with nine hyphens, which ends "
                     "the text of entry ",
                     key, " (", line_number(entry.line), "): ", bytes_count(stop->lost_bytes),
                     " of the entry are lost"}),
                stop->end_column + 1);
            finding.notes.push_back({entry.line, 1, text_of({"entry ", key, " begins here"})});
            finding.fix = text_of(
                {"break ", line_number(stop->end_line), " before ", byte_number(stop->end_column)});
        }
    }

    // A line read as the entry line of an entry the file lacks.
    void check_swallowed(const EntryInfo& entry) {
        if (entry.look_alike_line != 0) return;  // told in a note of the look-alike's warning
        const EntryInfo* owner = entry_at(entry.swallowed_by);
        const std::string owner_key = owner != nullptr ? quoted(owner->key()) : std::string("?");
        Finding& finding =
            add(entry.line, Severity::WARNING, FindingKind::MISSING_SEPARATOR,
                text_of({"this line reads as the entry line of an entry ", quoted(entry.key()),
                         ", but no separator line comes before it, so it is body text of entry ",
                         owner_key, ": a viewport asking for ", owner_key,
                         " shows it and the lines after it"}));
        finding.key = entry.key();
        finding.notes.push_back(
            {entry.swallowed_by, 1,
             text_of({"entry ", owner_key, " swallows it; its text begins here"})});
        finding.fix =
            text_of({"insert a separator line of nine hyphens before ", line_number(entry.line)});
    }

    // The places a shadowed key's finding points to.
    void add_shadow_notes(const EntryInfo& entry, Finding& finding) const {
        const std::string key = quoted(entry.key());
        const EntryInfo* other = entry_at(entry.found_line);
        const std::size_t column = entry.found_column + 1;
        if (finding.kind == FindingKind::DUPLICATE_KEY) {
            finding.notes.push_back(
                {entry.found_line, 1, text_of({"the first definition of ", key, " is here"})});
            finding.fix = "rename one of the two keys, or remove the second entry";
        } else if (entry.found_line == entry.line || entry.found_line > entry.line) {
            finding.notes.push_back(
                {entry.found_line, column, text_of({"key ", key, " finds this line"})});
            if (begins_with_blank(entry)) finding.fix = "remove the blanks before the key";
        } else if (entry.found_column > 0) {
            finding.notes.push_back({entry.found_line, column,
                                     text_of({"this piece of a long line begins with ", key})});
            finding.fix = text_of({"break ", line_number(entry.found_line), " before ",
                                   byte_number(entry.found_column), ", or rename the key"});
        } else if (other != nullptr) {
            finding.notes.push_back({entry.found_line, 1,
                                     text_of({"entry ", quoted(other->key()), " begins with ", key,
                                              " and comes first"})});
            finding.fix = text_of(
                {"rename one of the two keys so that neither begins with the other, or move entry ",
                 key, " before ", line_number(entry.found_line)});
        } else {
            finding.notes.push_back({entry.found_line, 1,
                                     text_of({"this line begins with ", key, " and comes first"})});
            finding.fix = text_of({"reword ", line_number(entry.found_line),
                                   " so that it does not begin with ", key, ", or indent it"});
        }
    }

    std::string shadow_text(const EntryInfo& entry, const std::string& key) const {
        const std::string found = line_number(entry.found_line);
        if (entry.found_line > entry.line ||
            (entry.found_line == entry.line && entry.found_column > 0))
            return text_of({"key ", key, " finds ", found, " instead",
                            begins_with_blank(entry) ? ": " : "",
                            begins_with_blank(entry) ? BLANK_FIRST : ""});
        if (entry.found_column > 0)
            return text_of(
                {"key ", key, " finds ", found, " first: from ", byte_number(entry.found_column),
                 ", that line is read as a piece of its own, which begins with the key, so a viewport "
                 "shows the text from there instead"});
        if (const EntryInfo* other = entry_at(entry.found_line)) {
            if (other->key() == entry.key())
                return text_of(
                    {"duplicate key ", key, ": it finds ", found,
                     " first, which has the same key, so a viewport shows that entry instead"});
            return text_of({"key ", key, " finds ", found, " first, whose key ",
                            quoted(other->key()),
                            " begins with it, so a viewport shows that entry instead"});
        }
        return text_of({"key ", key, " finds ", found,
                        " first, which begins with it, so a viewport shows the text from ", found,
                        " instead"});
    }

    // The piece of a line, as a viewport reads it, that holds `column`; for
    // a byte that no text read reached, the piece the search read.
    static const Piece* piece_holding(const LineVisit& line, std::size_t column) {
        if (line.owner != nullptr)
            if (const Piece* piece = piece_at(line.viewport, column)) return piece;
        return piece_at(line.search, column);
    }

    // The piece of a line's pieces (in order) that holds `column`, found by
    // a binary search: a line of a million bytes has thousands of pieces.
    static const Piece* piece_at(std::span<const Piece> pieces, std::size_t column) {
        const auto after =
            std::upper_bound(pieces.begin(), pieces.end(), column,
                             [](std::size_t c, const Piece& piece) { return c < piece.column; });
        tool_work().pieces_visited += 1;
        if (after == pieces.begin()) return nullptr;
        const Piece& piece = *std::prev(after);
        return column < piece.column + piece.stored() ? &piece : nullptr;
    }

    void check_line(const LineVisit& line) {
        const int number = line.number;
        const std::string_view text = line.text;

        if (!is_separator_line(text)) {
            std::size_t blanks = 0;
            while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) ++blanks;
            std::size_t hyphens = 0;
            while (blanks + hyphens < text.size() && text[blanks + hyphens] == '-') ++hyphens;
            // Too few hyphens, blanks before them, or both.
            if (hyphens >= MIN_LOOK_ALIKE_HYPHENS) {
                Finding& finding = add(
                    number, Severity::WARNING, FindingKind::SEPARATOR_LOOK_ALIKE,
                    text_of(
                        {"this line is text, not a separator line: a separator line begins with nine "
                         "hyphens, and this one begins with ",
                         blanks > 0 ? text_of({count_of(blanks, "blank", "blanks"), " and "}) : "",
                         std::to_string(hyphens), " hyphens"}));
                finding.fix = "begin the line with nine hyphens, at its first byte";
                if (const EntryInfo* meant = swallowed_after(number)) {
                    const EntryInfo* owner = entry_at(meant->swallowed_by);
                    finding.notes.push_back(
                        {meant->line, 1,
                         text_of({"so entry ", quoted(meant->key()), " is body text of entry ",
                                  owner != nullptr ? quoted(owner->key()) : std::string("?"), " (",
                                  line_number(meant->swallowed_by), ")"})});
                }
            }
        }

        // A line end left alone by a long line's whole pieces: the body
        // reads it as an empty piece, which the text holds as CR LF.
        if (line.owner != nullptr) {
            for (const Piece& piece : line.viewport) {
                if (piece.column > 0 && piece.limit == BODY_READ_LIMIT && piece.content().empty() &&
                    piece.ends_line()) {
                    add(number, Severity::WARNING, FindingKind::EXTRA_EMPTY_LINE,
                        text_of(
                            {"this line of ", bytes_count(text.size()),
                             " fills whole read pieces, so its line end is read as a piece of its own and "
                             "shows as an extra empty line"}))
                        .fix = "break the line in two, or change its length by a byte";
                    break;
                }
            }
        }
    }

    // How a viewport shows the byte at `column` of its line, which `piece`
    // holds.
    static Shown shown_in(const Piece& piece, std::size_t column) {
        const std::size_t offset = column - piece.column;
        // The read that met the file's end is not used, nothing after a
        // NUL is taken, and a body piece shorter than two bytes becomes
        // CR LF.
        if (piece.at_end || offset >= piece.length) return Shown::LOST;
        if (piece.limit == BODY_READ_LIMIT && piece.length < 2) return Shown::LOST;
        // The edit control takes a CR directly before an LF as part of
        // the line end.
        if (piece.byte_at(offset) == '\r' && offset + 1 < piece.length &&
            piece.byte_at(offset + 1) == '\n')
            return Shown::AS_LINE_END;
        return Shown::AS_TEXT;
    }

    // Counts the marks of one line that a viewport shows as text. Marks
    // come in column order, as the line's pieces are, so one walk over the
    // two finds the piece of each mark.
    struct ShownMarks {
        std::span<const Piece> pieces;
        std::size_t at = 0;
        std::size_t count = 0;
        std::size_t first_column = 0;

        void add(std::size_t column) {
            while (at < pieces.size() && pieces[at].column + pieces[at].stored() <= column) {
                ++at;
                tool_work().pieces_visited += 1;
            }
            const bool holds = at < pieces.size() && pieces[at].column <= column;
            if (holds && shown_in(pieces[at], column) == Shown::AS_TEXT && count++ == 0)
                first_column = column;
        }
    };

    // Lone CRs, 0x1A bytes and NULs: within a line the stream delivers the
    // raw bytes unchanged, so every CR of a line's text is one not followed
    // by LF (that of a CR LF is the line end), every 0x1A one before the
    // file's end (a last one is dropped), and the lines' texts show where
    // each stands. One pass over the texts, a line at a time, keeps nothing
    // of lines without them.
    void check_raw_marks(const LineVisit& line) {
        const int number = line.number;
        const std::string_view text = line.text;
        tool_work().bytes_compared += text.size();
        if (line.plain || !has_control_byte(text)) return;
        ShownMarks crs, end_marks;
        crs.pieces = end_marks.pieces = line.viewport;
        std::size_t first_nul = std::string_view::npos;
        for (std::size_t column = 0; column < text.size(); ++column) {
            const char byte = text[column];
            if (byte == '\r')
                crs.add(column);
            else if (byte == '\x1a')
                end_marks.add(column);
            else if (byte == '\0' && first_nul == std::string_view::npos)
                first_nul = column;
        }
        report_marks(number, crs, FindingKind::LONE_CR, "a CR not followed by LF",
                     "CRs not followed by LF", "shown as text");
        report_marks(number, end_marks, FindingKind::INNER_END_MARK, "a 0x1A byte", "0x1A bytes",
                     "shown as text: only a 0x1A that is the file's last byte ends the file");
        // The first NUL of a line tells what it loses.
        if (first_nul != std::string_view::npos) check_nul(line, first_nul);
    }

    // One finding per line, however many marks it holds.
    void report_marks(int line, const ShownMarks& marks, FindingKind kind, std::string_view one,
                      std::string_view many, std::string_view consequence) {
        if (marks.count == 0) return;
        const std::string first = byte_number(marks.first_column);
        Finding& finding =
            add(line, Severity::WARNING, kind,
                marks.count == 1 ? text_of({one, " at ", first, " is ", consequence})
                                 : text_of({std::to_string(marks.count), " ", many,
                                            ", the first at ", first, ", are ", consequence}),
                marks.first_column + 1);
        finding.fix = kind == FindingKind::LONE_CR ? "remove the CR, or end the line with CR LF"
                                                   : "remove the 0x1A byte";
    }

    void check_nul(const LineVisit& line, std::size_t column) {
        const Piece* piece = piece_holding(line, column);
        if (piece == nullptr) return;  // never read: nothing to tell
        const std::size_t offset = column - piece->column;
        const std::size_t content = piece->content().size();
        const std::string at = text_of({"a NUL byte at ", byte_number(column)});
        std::string text;
        if (piece->limit == BODY_READ_LIMIT && offset < 2) {
            // The piece is shorter than two bytes before its NUL: the body
            // puts CR LF in its place.
            text = text_of(
                {at, " makes a viewport show ",
                 piece->column == 0 && piece->ends_line() ? "this line" : "this piece of the line",
                 " as an empty line: its ", bytes_count(content), " are lost"});
        } else if (piece->ends_line()) {
            const std::size_t after = content - offset - 1;
            text = after > 0
                       ? text_of({at, " ends this line for a viewport: the ", bytes_count(after),
                                  " after it and the line end are lost"})
                       : text_of({at, " ends this line for a viewport: the line end is lost"});
        } else {
            text = text_of({at, " cuts this line's piece short: the ",
                            bytes_count(content - offset - 1), " after it, to ",
                            byte_number(piece->column + content - 1), ", are lost"});
        }
        add(line.number, Severity::ERROR, FindingKind::NUL_BYTE, std::move(text), column + 1).fix =
            "remove the NUL byte";
    }

    void check_unended_last_line(const LineVisit& line) {
        const int number = line.number;
        const std::string_view text = line.text;
        // What the read that meets the file's end stores is lost. When the
        // text holding the line stopped before that read (cut at the limit),
        // the line is told about as the search reads it.
        const bool read_to_end =
            line.owner == nullptr || line.owner->text_end == TextEnd::END_OF_FILE;
        std::size_t lost = 0;
        for (const Piece& piece : read_to_end ? line.viewport : line.search)
            if (piece.at_end) lost = piece.stored();

        const bool text_line =
            !is_separator_line(text) && text.find_first_not_of(" \t\r") != std::string::npos;
        if (!text_line) {
            add(number, Severity::WARNING, FindingKind::UNENDED_LAST_LINE,
                "the last line has no line end");
        } else if (lost == 0) {
            add(number, Severity::WARNING, FindingKind::UNENDED_LAST_LINE,
                "the last line has no line end (nothing of it is lost, as it fills whole read pieces)");
        } else {
            add(number, Severity::ERROR, FindingKind::UNENDED_LAST_LINE,
                text_of({"the last line has no line end, so ",
                         lost == text.size() ? "all its " : "its last ", bytes_count(lost),
                         " are lost"}))
                .fix = "end the last line with a line end";
        }
    }

    const FileAnalysis* analysis_ = nullptr;
    std::unordered_map<int, const EntryInfo*>
        look_alike_swallows_;  // swallowed entries by their look-alike
    std::vector<Finding> findings_;
};

}  // namespace

namespace {

// Both checks of each line, as the analysis reads them.
class LineChecks final : public LineVisitor {
public:
    LineChecks(Checker& checker, EncodingChecker* encoding)
        : checker_(checker), encoding_(encoding) {}
    void visit_line(const FileAnalysis& analysis, const LineVisit& line) override {
        checker_.visit_line(analysis, line);
        if (encoding_ != nullptr) encoding_->visit_line(analysis, line);
    }

private:
    Checker& checker_;
    EncodingChecker* encoding_;
};

}  // namespace

std::vector<Finding> check_error_file(std::string_view bytes, const FileEncoding* encoding,
                                      const AnalysisOptions& options) {
    Checker checker;
    std::optional<EncodingChecker> encoding_checker;
    if (encoding != nullptr) encoding_checker.emplace(*encoding);
    LineChecks checks(checker, encoding_checker ? &*encoding_checker : nullptr);
    const FileAnalysis analysis = analyse_error_file(bytes, options, &checks);
    std::vector<Finding> findings = checker.finish(analysis);
    if (encoding_checker) {
        std::vector<Finding> more = encoding_checker->finish(analysis);
        findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
        std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.kind < b.kind;
        });
    }
    return findings;
}

std::string quoted_key(std::string_view key) {
    if (key.size() <= LONGEST_QUOTED_KEY) return text_of({"'", text::printable_text(key), "'"});
    return text_of({"'", text::printable_text(key.substr(0, QUOTED_KEY_CUT)), "...' (",
                    bytes_count(key.size()), ")"});
}

namespace {

constexpr std::pair<FindingKind, std::string_view> KIND_NAMES[] = {
    {FindingKind::NO_ENTRY, "no-entry"},
    {FindingKind::BYTE_ORDER_MARK, "byte-order-mark"},
    {FindingKind::KEY_TOO_LONG, "key-too-long"},
    {FindingKind::KEY_SHADOWED, "shadowed-key"},
    {FindingKind::DUPLICATE_KEY, "duplicate-key"},
    {FindingKind::KEY_NOT_FOUND, "key-not-found"},
    {FindingKind::MISSING_SEPARATOR, "missing-separator"},
    {FindingKind::TEXT_CUT, "text-cut"},
    {FindingKind::TEXT_ENDED_BY_PIECE, "piece-separator"},
    {FindingKind::UNENDED_LAST_LINE, "unended-last-line"},
    {FindingKind::NUL_BYTE, "nul-byte"},
    {FindingKind::EXTRA_EMPTY_LINE, "extra-empty-line"},
    {FindingKind::SEPARATOR_LOOK_ALIKE, "separator-look-alike"},
    {FindingKind::LONE_CR, "lone-cr"},
    {FindingKind::INNER_END_MARK, "inner-end-mark"},
    {FindingKind::INVALID_ENCODING, "invalid-encoding"},
    {FindingKind::CUT_CHARACTER, "cut-character"},
    {FindingKind::LOOK_ALIKE_KEY, "look-alike-key"},
};

}  // namespace

std::string_view finding_name(FindingKind kind) {
    for (const auto& [k, name] : KIND_NAMES)
        if (k == kind) return name;
    return "unknown";
}

bool finding_kind_named(std::string_view name, FindingKind& kind) {
    for (const auto& [k, n] : KIND_NAMES)
        if (n == name) {
            kind = k;
            return true;
        }
    return false;
}

std::vector<FindingKind> all_finding_kinds() {
    std::vector<FindingKind> kinds;
    for (const auto& entry : KIND_NAMES) kinds.push_back(entry.first);
    return kinds;
}
