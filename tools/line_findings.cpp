// The findings about lines: look-alike separators, line ends read as pieces
// of their own, lone CRs, 0x1A bytes, NULs and a last line without a line
// end, each told as a viewport reads the line.
//
// A line is read by the viewport whose text holds it (TextSpan), in that
// text's pieces; a line no shown text holds, in the search's pieces. Within a
// line the stream delivers the raw bytes unchanged, so every CR of a line's
// text is one not followed by LF (that of a CR LF is the line end), every
// 0x1A one before the file's end (a last one is dropped), and the text shows
// where each stands. A lone CR that a text holds directly before an LF is no
// finding: the edit control takes it as part of the line end (CR CR LF in
// the file). A mark no text holds (after a NUL, in a last line without a line
// end, behind a cut) is not called shown either: what loses it is reported.
#include <algorithm>
#include <string>

#include "lookup/byte_words.h"
#include "lookup/entry_lookup.h"
#include "tools/findings.h"
#include "tools/swallowed_entries.h"
#include "tools/work_counter.h"

namespace {

// How a viewport shows a byte of a piece.
enum class Shown { AS_TEXT, AS_LINE_END, LOST };

Shown shown_in(const Piece& piece, std::size_t column) {
    const std::size_t offset = column - piece.column;
    // The read that met the file's end is not used, nothing after a NUL is
    // taken, and a body piece shorter than two bytes becomes CR LF.
    if (piece.at_end || offset >= piece.length) return Shown::LOST;
    if (piece.limit == BODY_READ_LIMIT && piece.length < 2) return Shown::LOST;
    // The edit control takes a CR directly before an LF as part of the
    // line end.
    if (piece.byte_at(offset) == '\r' && offset + 1 < piece.length &&
        piece.byte_at(offset + 1) == '\n')
        return Shown::AS_LINE_END;
    return Shown::AS_TEXT;
}

// The piece of `pieces` (in order) that holds `column`, or null.
const Piece* piece_at(const std::vector<Piece>& pieces, std::size_t column) {
    const auto after =
        std::upper_bound(pieces.begin(), pieces.end(), column,
                         [](std::size_t c, const Piece& piece) { return c < piece.column; });
    if (after == pieces.begin()) return nullptr;
    const Piece& piece = *std::prev(after);
    return column < piece.column + piece.stored() ? &piece : nullptr;
}

// Whether the text holds a byte below 0x20 (a CR, a 0x1A or a NUL among
// them), a word at a time: most lines hold none.
bool has_control_byte(std::string_view text) {
    std::size_t at = 0;
    for (; at + BYTE_WORD_SIZE <= text.size(); at += BYTE_WORD_SIZE)
        if (bytes_below(load_byte_word(text.data() + at), 0x20) != 0) return true;
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) < 0x20) return true;
    return false;
}

// Counts the marks of one line that a viewport shows as text, in column
// order, as the line's pieces are.
struct ShownMarks {
    const std::vector<Piece>& pieces;
    std::size_t at = 0;
    std::size_t count = 0;
    std::size_t first_column = 0;

    void add(std::size_t column) {
        while (at < pieces.size() && pieces[at].column + pieces[at].stored() <= column) ++at;
        const bool holds = at < pieces.size() && pieces[at].column <= column;
        if (holds && shown_in(pieces[at], column) == Shown::AS_TEXT && count++ == 0)
            first_column = column;
    }
};

// One line as a viewport reads it.
struct LineRead {
    int number = 0;
    std::string_view text;
    const TextSpan* span = nullptr;  // the shown text that holds it, or null
    std::vector<Piece> search;       // the search's pieces
    std::vector<Piece> viewport;     // the text's pieces of it, else the search's
};

struct LineChecks : FindingChecks {
    void look_alike(const LineRead& line, const Entry* meant) {
        const std::string_view text = line.text;
        if (is_separator_line(text)) return;
        std::size_t blanks = 0;
        while (blanks < text.size() && (text[blanks] == ' ' || text[blanks] == '\t')) ++blanks;
        std::size_t hyphens = 0;
        while (blanks + hyphens < text.size() && text[blanks + hyphens] == '-') ++hyphens;
        if (hyphens < MIN_LOOK_ALIKE_HYPHENS) return;
        Finding& finding = add(finding_of(
            FindingKind::SEPARATOR_LOOK_ALIKE, line.number,
            text_of({"this line is text, not a separator line: a separator line begins with nine "
                     "hyphens, and this one begins with ",
                     blanks > 0 ? text_of({count_of(blanks, "blank", "blanks"), " and "}) : "",
                     std::to_string(hyphens), " hyphens"})));
        if (meant == nullptr) return;
        const Entry* owner = model().entry_at(meant->swallowed_by);
        finding.notes.push_back(
            {meant->line, 1,
             text_of({"so entry ", quoted_key(meant->key), " is body text of entry ",
                      owner != nullptr ? quoted_key(owner->key) : std::string("?"), " (",
                      line_number(meant->swallowed_by), ")"})});
    }

    // A line end left alone by a long line's whole pieces: the body reads it
    // as a piece of its own, shorter than two bytes, which the text holds as
    // CR LF. The edit control draws that as the line's end, so a reader sees
    // nothing; the text holds a byte more, which a copy of it carries.
    void line_end_piece(const LineRead& line) {
        if (line.span == nullptr) return;
        for (const Piece& piece : line.viewport) {
            if (piece.column > 0 && piece.limit == BODY_READ_LIMIT && piece.content().empty() &&
                piece.ends_line()) {
                add(finding_of(FindingKind::EXTRA_EMPTY_LINE, line.number,
                               text_of({"this line of ", bytes_count(line.text.size()),
                                        " fills whole read pieces, so its line end is read as a "
                                        "piece of its own, which the text holds as CR LF: a "
                                        "viewport shows no empty line, but a copy of the text "
                                        "carries a CR before this line's LF"})));
                return;
            }
        }
    }

    // One finding per line and kind, however many marks it holds.
    void report_marks(int line, const ShownMarks& marks, FindingKind kind, std::string_view one,
                      std::string_view many, std::string_view consequence) {
        if (marks.count == 0) return;
        const std::string first = byte_number(marks.first_column);
        add(finding_of(kind, line,
                       marks.count == 1
                           ? text_of({one, " at ", first, " is ", consequence})
                           : text_of({std::to_string(marks.count), " ", many, ", the first at ",
                                      first, ", are ", consequence}),
                       marks.first_column + 1));
    }

    void marks(const LineRead& line) {
        const std::string_view text = line.text;
        tool_work().bytes_judged += text.size();
        if (!has_control_byte(text)) return;
        ShownMarks crs{line.viewport}, end_marks{line.viewport};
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
        report_marks(line.number, crs, FindingKind::LONE_CR, "a CR not followed by LF",
                     "CRs not followed by LF", "shown as text");
        report_marks(line.number, end_marks, FindingKind::INNER_END_MARK, "a 0x1A byte",
                     "0x1A bytes",
                     "shown as text: only a 0x1A that is the file's last byte ends the file");
        // The first NUL of a line tells what it loses.
        if (first_nul != std::string_view::npos) nul(line, first_nul);
    }

    void nul(const LineRead& line, std::size_t column) {
        const Piece* piece = line.span != nullptr ? piece_at(line.viewport, column) : nullptr;
        if (piece == nullptr) piece = piece_at(line.search, column);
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
        add(finding_of(FindingKind::NUL_BYTE, line.number, std::move(text), column + 1));
    }

    void unended_last_line(const LineRead& line) {
        // What the read that meets the file's end stores is lost. When the
        // text holding the line stopped before that read (cut at the limit),
        // the line is told about as the search reads it.
        const bool read_to_end = line.span == nullptr || !line.span->text.cut();
        std::size_t lost = 0;
        for (const Piece& piece : read_to_end ? line.viewport : line.search)
            if (piece.at_end) lost = piece.stored();
        const std::string_view text = line.text;
        const bool text_line = !is_separator_line(text) && !is_blank_line(text);
        if (!text_line || lost == 0) {
            // Nothing is lost: a warning, with no fix that matters.
            Finding& finding = add(finding_of(
                FindingKind::UNENDED_LAST_LINE, line.number,
                !text_line ? "the last line has no line end"
                           : "the last line has no line end (nothing of it is lost, as it fills "
                             "whole read pieces)"));
            finding.severity = Severity::WARNING;
            finding.fix.clear();
        } else {
            add(finding_of(FindingKind::UNENDED_LAST_LINE, line.number,
                           text_of({"the last line has no line end, so ",
                                    lost == text.size() ? "all its " : "its last ",
                                    bytes_count(lost), " are lost"})));
        }
    }

    void run() {
        // The entries that a look-alike separator leaves in the body of the
        // entry before, by the look-alike's line (both in line order).
        std::vector<const Entry*> look_alike_swallows;
        for (const Entry& entry : model().entries())
            if (entry.swallowed_by != 0 && entry.look_alike_line != 0)
                look_alike_swallows.push_back(&entry);
        auto next_swallow = look_alike_swallows.begin();
        // The shown texts, one after the other: the one that holds a line,
        // or the next one after it.
        std::size_t next_entry = 0;
        TextSpan span;
        const auto next_span = [&] {
            span = {};
            while (next_entry < lookups.model.entries().size() &&
                   !lookups.text_span(next_entry++, span)) {
            }
        };
        next_span();
        const int last = model().line_count();
        // Most lines need no check: the plain ones (FileModel::plain).
        for (int number = model().next_not_plain(1); number <= last;
             number = model().next_not_plain(number + 1)) {
            const std::string_view text = model().text_of(number);
            const bool unended_last = number == last && model().last_line_unended();
            LineRead line;
            line.number = number;
            line.text = text;
            while (span.entry != nullptr && span.last_line < number) next_span();
            if (span.entry != nullptr && span.first_line <= number) line.span = &span;
            line.search = model().search_pieces(number);
            line.viewport = line.span != nullptr ? model().text_pieces(line.span->first_line,
                                                                       line.span->text, number)
                                                 : line.search;
            while (next_swallow != look_alike_swallows.end() &&
                   (*next_swallow)->look_alike_line < number)
                ++next_swallow;
            const Entry* meant = next_swallow != look_alike_swallows.end() &&
                                         (*next_swallow)->look_alike_line == number
                                     ? *next_swallow
                                     : nullptr;
            look_alike(line, meant);
            line_end_piece(line);
            marks(line);
            if (unended_last) unended_last_line(line);
        }
    }
};

}  // namespace

void find_line_findings(const FileLookups& lookups, std::vector<Finding>& out) {
    LineChecks{{lookups, out}}.run();
}
