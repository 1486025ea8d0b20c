#include "tools/swallowed_texts.h"

#include <algorithm>
#include <cstdint>

#include "lookup/entry_lookup.h"
#include "tools/entry_analysis.h"
#include "tools/piece_reader.h"
#include "tools/raw_lines.h"

namespace {

struct BodyPiece {
    int line = 0;
    std::size_t column = 0;
    bool stop = false;       // begins with nine hyphens, or met the file's end
    bool separator = false;  // the stop is a separator line (column 0)
    bool at_end = false;
    std::size_t adds = 0;  // bytes it adds to the text: CR LF for a piece shorter than 2
};

}  // namespace

void measure_swallowed_texts(std::string_view bytes, FileAnalysis& analysis,
                             const std::vector<std::size_t>& indices) {
    std::size_t next = 0;
    while (next < indices.size()) {
        // The entries that one entry swallows, and that entry's body from
        // the line after the first of them to its end.
        const int owner = analysis.entries[indices[next]].swallowed_by;
        std::size_t group_end = next;
        while (group_end < indices.size() &&
               analysis.entries[indices[group_end]].swallowed_by == owner)
            ++group_end;
        const int first_line = analysis.entries[indices[next]].line + 1;

        std::vector<BodyPiece> body;
        std::vector<std::size_t> line_begin;  // index in body of line first_line + i
        // The body begins at the line after the first of them, when there is one.
        RawLines lines(bytes, static_cast<std::size_t>(
                                  analysis.entries[indices[next]].line_begin() - bytes.data()));
        std::string_view text;
        bool has_end = false;
        lines.next(text, has_end);
        const std::size_t body_offset = lines.offset();
        if (lines.next(text, has_end)) {
            PieceReader reader(bytes, body_offset, first_line);
            Piece piece;
            for (;;) {
                const bool stored = reader.read(BODY_READ_LIMIT, piece);
                BodyPiece item;
                item.line = piece.line;
                item.column = piece.column;
                item.at_end = piece.at_end || !stored;
                const bool hyphens =
                    piece.content().substr(0, ENTRY_SEPARATOR_LENGTH) == ENTRY_SEPARATOR;
                item.stop = item.at_end || hyphens;
                item.separator = hyphens && piece.column == 0;
                item.adds = piece.length < 2 ? 2 : piece.length;
                if (piece.column == 0) line_begin.push_back(body.size());
                body.push_back(item);
                if (item.at_end || item.separator) break;
            }
        } else {
            body.push_back({first_line, 0, true, false, true, 0});
            line_begin.push_back(0);
        }
        // sums[i]: what the pieces before body[i] add; next_stop[i]: the
        // first stop at or after i.
        std::vector<std::uint64_t> sums(body.size() + 1, 0);
        for (std::size_t i = 0; i < body.size(); ++i) sums[i + 1] = sums[i] + body[i].adds;
        std::vector<std::size_t> next_stop(body.size());
        for (std::size_t i = body.size(); i-- > 0;)
            next_stop[i] = body[i].stop || i + 1 == body.size() ? i : next_stop[i + 1];

        for (std::size_t k = next; k < group_end; ++k) {
            EntryInfo& entry = analysis.entries[indices[k]];
            const std::size_t line_index = static_cast<std::size_t>(entry.line + 1 - first_line);
            const std::size_t start =
                line_index < line_begin.size() ? line_begin[line_index] : body.size() - 1;
            // What the entry line's piece adds: its bytes before a NUL, and
            // its line end when no NUL comes first.
            const std::uint64_t entry_length = entry.own_length + (entry.own_holds_nul ? 0u : 1u);
            const std::size_t stop = next_stop[start];
            // The first piece read while the text is beyond the fill limit.
            std::size_t size_stop = stop + 1;
            if (entry_length > static_cast<std::uint64_t>(TEXT_FILL_LIMIT)) {
                size_stop = start;
            } else {
                const std::uint64_t beyond =
                    sums[start] + static_cast<std::uint64_t>(TEXT_FILL_LIMIT) - entry_length;
                // smallest j in [start, stop] with sums[j] > beyond
                const auto at =
                    std::upper_bound(sums.begin() + static_cast<std::ptrdiff_t>(start),
                                     sums.begin() + static_cast<std::ptrdiff_t>(stop) + 1, beyond);
                size_stop = static_cast<std::size_t>(at - sums.begin());
            }
            const std::size_t end = std::min(stop, size_stop);
            entry.lookup_found = true;
            entry.shown_length = static_cast<std::uint16_t>(entry_length + sums[end] - sums[start]);
            if (size_stop < stop)
                entry.text_end = TextEnd::SIZE_LIMIT;
            else if (body[stop].at_end)
                entry.text_end = TextEnd::END_OF_FILE;
            else
                entry.text_end =
                    body[stop].separator ? TextEnd::SEPARATOR : TextEnd::PIECE_SEPARATOR;
        }
        next = group_end;
    }
}
