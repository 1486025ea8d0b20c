#include "tools/file_model.h"

#include <algorithm>
#include <cstring>

#include "lookup/byte_words.h"
#include "lookup/entry_lookup.h"
#include "tools/swallowed_entries.h"
#include "tools/work_counter.h"

static_assert(LINE_BUFFER_SIZE == 219 && BODY_READ_LIMIT == 217 && SEARCH_READ_LIMIT == 219,
              "the model reads with the lookup's limits");

bool is_blank_line(std::string_view text) {
    for (char byte : text)
        if (!is_blank(byte)) return false;
    return true;
}

bool is_plain_ascii(std::string_view text) {
    std::size_t at = 0;
    for (; at + BYTE_WORD_SIZE <= text.size(); at += BYTE_WORD_SIZE) {
        const std::uint64_t word = load_byte_word(text.data() + at);
        if ((bytes_below(word, 0x20) | non_ascii_bytes(word) |
             equal_bytes(word, byte_word_of('\x7f'))) != 0)
            return false;
    }
    for (; at < text.size(); ++at)
        if (text[at] < 0x20 || text[at] > 0x7E) return false;
    return true;
}

namespace {

// What the body pieces of `stored` bytes of a line without a NUL add to a
// text: whole pieces their bytes; the last one, when the line ends, at
// least the CR LF of an empty piece. Without a line end the last read
// meets the file's end and adds nothing.
std::size_t added_by_pieces(std::size_t stored, bool line_end) {
    constexpr std::size_t WHOLE = BODY_READ_LIMIT - 1;
    if (line_end && stored <= WHOLE) return std::max<std::size_t>(2, stored);  // most lines
    std::size_t added = stored / WHOLE * WHOLE;
    if (stored % WHOLE != 0 && line_end) added += std::max<std::size_t>(2, stored % WHOLE);
    return added;
}

// A separator line, or one with no hyphen after its blanks.
bool begins_as_text(std::string_view text) {
    if (is_separator_line(text)) return true;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    return at == text.size() || text[at] != '-';
}

// The LFs of `bytes`, counted into a byte for each block of 192, a loop the
// compiler makes vector code of: several times faster than std::count.
std::size_t count_line_ends(std::string_view bytes) {
    constexpr std::size_t BLOCK = 192;  // a byte's count never wraps
    std::size_t count = 0, at = 0;
    for (; at + BLOCK <= bytes.size(); at += BLOCK) {
        unsigned char in_block = 0;
        for (std::size_t i = 0; i < BLOCK; ++i) in_block += bytes[at + i] == '\n' ? 1 : 0;
        count += in_block;
    }
    for (; at < bytes.size(); ++at) count += bytes[at] == '\n' ? 1 : 0;
    return count;
}

// Splits an entry line into key and title (see file_model.h).
void split_entry_line(std::string_view text, Entry& entry) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    entry.indented = at > 0;
    const std::size_t key_begin = at;
    while (at < text.size() && !is_blank(text[at]) && text[at] != '\0') ++at;
    entry.key = text.substr(key_begin, at - key_begin);
    entry.key_too_long = entry.key.size() > MAX_KEY_LENGTH;
}

}  // namespace

int FileModel::line_at(std::size_t offset) const {
    const auto after =
        std::upper_bound(starts_.begin(), starts_.end(), offset,
                         [](std::size_t at, const LineStart& line) { return at < line.offset; });
    return static_cast<int>(after - starts_.begin());
}

std::string_view FileModel::title_of(const Entry& entry) const {
    // A key that ends at a NUL is followed by the title at once: the NUL and
    // what follows it stay in the title, where a reader can see them.
    const std::string_view text = text_of(entry.line);
    std::size_t at = static_cast<std::size_t>(entry.key.data() - text.data()) + entry.key.size();
    while (at < text.size() && is_blank(text[at])) ++at;
    std::size_t end = text.size();
    while (end > at && is_blank(text[end - 1])) --end;
    return text.substr(at, end - at);
}

FileModel::FileModel(std::string_view bytes) : bytes_(bytes) { read_lines(); }

// Entries by their lines, in file order (see the file's header); the
// entries a missing separator swallows join them at the end.
struct FileModel::EntryReader {
    explicit EntryReader(FileModel& read) : model(read) {}

    FileModel& model;
    bool expect_entry = true;
    bool may_swallow = false;
    // Of the entry being read: whether its text may end at its separator
    // line, and what its pieces added up to its entry line's end, with what
    // the body sums of the lines read so far were then.
    bool to_separator = false;
    std::uint32_t first_length = 0;
    std::uint32_t body_base = 0;

    // Line `number`, whose bytes are `text`, as the body sums of the lines
    // before it stood at `body_before` and `read` tells.
    void read(int number, const Line& line, std::string_view text, BodyRead read,
              std::uint32_t body_before) {
        Entries& entries = model.entries_;
        if (read.separator) {
            if (!expect_entry) {
                entries.back().last_line = number - 1;
                // The search's first piece, then every body piece of the
                // lines after it; the separator line's piece ends the text,
                // unless its read meets the file's end.
                const std::uint32_t length = first_length + (body_before - body_base);
                if (to_separator && line.has_end &&
                    length <= static_cast<std::uint32_t>(TEXT_FILL_LIMIT))
                    model.texts_to_separator_.back() = length;
            }
            expect_entry = true;
            return;
        }
        if (!expect_entry) {
            if (read.stops) to_separator = false;
            // A body line that does not begin with a blank may be meant as
            // an entry line, and so may one after a look-alike separator.
            if (!text.empty() && !is_blank(text[0])) may_swallow = true;
            return;
        }
        if (is_blank_line(text)) return;
        Entry& entry = entries.emplace_back();
        entry.line = number;
        split_entry_line(text, entry);
        model.texts_to_separator_.push_back(NONE);
        expect_entry = false;
        // An entry line the search reads in one piece, which takes it whole.
        to_separator = line.has_end && !line.has_nul && line.stored() <= SEARCH_LIMIT - 1;
        first_length = static_cast<std::uint32_t>(line.stored());
        body_base = model.body_total_;
    }

    void finish() {
        Entries& entries = model.entries_;
        if (!expect_entry) entries.back().last_line = model.line_count();
        if (!may_swallow) return;
        // The swallowed entries join the others in line order, each running
        // to the line before the next one or to the end of the entry that
        // swallows it.
        const std::vector<SwallowedLine> swallowed = find_swallowed_entries(model, entries);
        if (swallowed.empty()) return;
        Entries all;
        all.reserve(entries.size() + swallowed.size());
        LargeVector<std::uint32_t> lengths;
        lengths.reserve(entries.size() + swallowed.size());
        std::size_t meant = 0;
        const auto add_meant = [&] {
            const SwallowedLine& line = swallowed[meant++];
            lengths.push_back(NONE);
            Entry& added = all.emplace_back();
            added.line = line.line;
            split_entry_line(model.text_of(line.line), added);
            added.swallowed_by = line.swallowed_by;
            added.look_alike_line = line.look_alike_line;
            added.last_line = line.last_line;
        };
        for (std::size_t e = 0; e < entries.size(); ++e) {
            while (meant < swallowed.size() && swallowed[meant].line < entries[e].line) add_meant();
            all.push_back(entries[e]);
            lengths.push_back(model.texts_to_separator_[e]);
        }
        while (meant < swallowed.size()) add_meant();
        for (std::size_t e = 1; e < all.size(); ++e)
            if (all[e].swallowed_by != 0 && all[e - 1].swallowed_by != 0)
                all[e - 1].last_line = all[e].line - 1;
        entries = std::move(all);
        model.texts_to_separator_ = std::move(lengths);
    }
};

void FileModel::read_lines() {
    const std::size_t end =
        !bytes_.empty() && bytes_.back() == '\x1a' ? bytes_.size() - 1 : bytes_.size();
    const char* data = bytes_.data();
    // Counted first, so that the tables take no more room than they need:
    // every entry but the first follows a separator line, and is no
    // separator line itself, so there are at most half as many entries
    // (and stop lines) as lines, and one more.
    const std::size_t count = count_line_ends(bytes_.substr(0, end)) + 1;
    starts_.reserve(count);
    stop_bits_.grow_to(static_cast<int>(count));
    plain_bits_.grow_to(static_cast<int>(count));
    beyond_ascii_bits_.grow_to(static_cast<int>(count));
    body_sums_.reserve(count / SUM_STEP + 2);
    body_sums_.assign(1, 0);
    entries_.reserve(count / 2 + 2);
    texts_to_separator_.reserve(count / 2 + 2);
    separator_lines_.reserve(count + 1);
    stop_lines_.reserve(count + 1);
    // Most files hold no NUL: the next one is looked for only past it.
    // An empty file's bytes may have no address to hand memchr.
    const char* nul = end > 0 ? static_cast<const char*>(std::memchr(data, '\0', end)) : nullptr;
    EntryReader entries(*this);
    for (std::size_t at = 0; at < end;) {
        const void* lf = std::memchr(data + at, '\n', end - at);
        const std::size_t next =
            lf == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(lf) - data);
        std::size_t size = next - at;
        if (lf != nullptr && size > 0 && data[next - 1] == '\r') --size;
        LineStart& start = starts_.emplace_back();
        start.offset = static_cast<std::uint32_t>(at);
        start.cr_lf = lf != nullptr && size < next - at;
        last_has_end_ = lf != nullptr;
        lines_end_ = static_cast<std::uint32_t>(lf == nullptr ? end : next + 1);
        if (nul != nullptr && nul < data + next) {
            start.has_nul = 1;
            nul = next + 1 < end
                      ? static_cast<const char*>(std::memchr(data + next + 1, '\0', end - next - 1))
                      : nullptr;
        }
        Line line;
        line.offset = start.offset;
        line.size = static_cast<std::uint32_t>(size);
        line.has_nul = start.has_nul;
        line.has_end = lf != nullptr;
        const std::string_view text(data + at, size);
        // The line's bytes are at hand: whether it is plain, what its body
        // read adds and where entries begin are taken now.
        const int number = line_count();
        classify(number, text, line.has_end);
        const std::size_t stored = line.stored();
        if (stored > SEARCH_LIMIT - 1) {
            // The first byte of each search piece (an LF for one that holds
            // the line end alone), so that the key search need not fetch
            // them from a long line's far-apart pieces.
            long_lines_.push_back({number, static_cast<std::uint32_t>(piece_starts_.size())});
            for (std::size_t column = 0; column < stored; column += SEARCH_LIMIT - 1)
                piece_starts_.push_back(column < size ? data[at + column] : '\n');
        }
        const std::uint32_t body_before = body_total_;
        const BodyRead read = sum_body(number, line);
        entries.read(number, line, text, read, body_before);
        at = lf == nullptr ? end : next + 1;
    }
    tool_work().lines += starts_.size();
    // The read after the last line meets the file's end.
    stop_lines_.push_back(line_count() + 1);
    separator_lines_.push_back(line_count() + 1);
    entries.finish();
}

const Entry* FileModel::entry_at(int line) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), line,
                                     [](const Entry& entry, int l) { return entry.line < l; });
    return at != entries_.end() && at->line == line && at->swallowed_by == 0 ? &*at : nullptr;
}

std::string_view FileModel::search_piece_starts(std::size_t long_line) const {
    const std::size_t begin = long_lines_[long_line].first;
    const std::size_t end = long_line + 1 < long_lines_.size() ? long_lines_[long_line + 1].first
                                                               : piece_starts_.size();
    return {piece_starts_.data() + begin, end - begin};
}

Piece FileModel::piece(int number, std::size_t column, std::size_t limit) const {
    Piece piece;
    piece.line = number;
    piece.column = column;
    piece.limit = limit;
    if (number > line_count()) {
        piece.data = bytes_.data() + bytes_.size();
        piece.column = 0;
        piece.at_end = true;
        return piece;
    }
    const Line& l = line(number);
    const std::size_t stored = l.stored();
    const std::size_t take = std::min(limit - 1, stored - std::min(column, stored));
    piece.data = bytes_.data() + l.offset + column;
    piece.has_line_end = l.has_end && column + take == stored;
    piece.size = take - (piece.has_line_end ? 1 : 0);
    piece.at_end = !piece.has_line_end && take < limit - 1;
    const void* nul = l.has_nul ? std::memchr(piece.data, '\0', piece.size) : nullptr;
    piece.length = nul == nullptr
                       ? piece.stored()
                       : static_cast<std::size_t>(static_cast<const char*>(nul) - piece.data);
    tool_work().pieces += 1;
    return piece;
}

std::vector<Piece> FileModel::search_pieces(int number) const {
    std::vector<Piece> pieces;
    const std::size_t stored = line(number).stored();
    for (std::size_t column = 0; column < stored; column += SEARCH_LIMIT - 1)
        pieces.push_back(piece(number, column, SEARCH_LIMIT));
    return pieces;
}

inline void FileModel::classify(int number, std::string_view text, bool ended) {
    // One pass over the line's words for both: most lines hold neither a
    // control byte nor a byte beyond ASCII.
    std::uint64_t control = 0, wide = 0;
    std::size_t at = 0;
    for (; at + BYTE_WORD_SIZE <= text.size(); at += BYTE_WORD_SIZE) {
        const std::uint64_t word = load_byte_word(text.data() + at);
        control |= bytes_below(word, 0x20);
        wide |= non_ascii_bytes(word);
    }
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        control |= byte < 0x20 ? 1 : 0;
        wide |= byte >= 0x80 ? 1 : 0;
    }
    // A NUL the model has found already.
    if (starts_[static_cast<std::size_t>(number - 1)].has_nul) wide = 1;
    // Whole pieces that fill the line before its line end, read from its
    // start as a body line or after an entry line's first search piece,
    // leave the line end to be read as a piece of its own.
    const std::size_t body = BODY_LIMIT - 1, first = SEARCH_LIMIT - 1, size = text.size();
    const bool end_alone =
        (size >= body && size % body == 0) || (size >= first && (size - first) % body == 0);
    if (control == 0 && ended && !end_alone && begins_as_text(text)) plain_bits_.set(number);
    if (wide != 0) beyond_ascii_bits_.set(number);
}

inline FileModel::BodyRead FileModel::sum_body(int number, const Line& l) {
    const std::size_t stored = l.stored();
    std::uint64_t added = 0;
    const bool separator = is_separator_line(bytes_.substr(l.offset, l.size));
    bool stops = separator;
    if (stops) separator_lines_.push_back(number);
    if (!l.has_nul) {
        // Without a NUL the pieces take all the line stores: their sum is
        // told by its size, and a read stops on a later piece that begins
        // with nine hyphens, or on a last read that meets the file's end.
        added = added_by_pieces(stored, l.has_end);
        const std::string_view text = bytes_.substr(l.offset, l.size);
        for (std::size_t column = BODY_LIMIT - 1; column < stored && !stops;
             column += BODY_LIMIT - 1)
            stops = is_separator_line(text.substr(std::min(column, text.size())));
        if (!l.has_end && stored % (BODY_LIMIT - 1) != 0) stops = true;
    }
    for (std::size_t column = 0; l.has_nul && column < stored; column += BODY_LIMIT - 1) {
        const Piece p = piece(number, column, BODY_LIMIT);
        if (p.at_end) {
            stops = true;
            break;
        }
        if (column > 0 && is_separator_line(p.content())) stops = true;
        added += added_by(p);
    }
    if (stops) {
        stop_lines_.push_back(number);
        stop_bits_.set(number);
    }
    if (l.has_nul) nul_line_sums_.push_back({number, static_cast<std::uint32_t>(added)});
    body_total_ += static_cast<std::uint32_t>(added);
    if (number % SUM_STEP == 0) body_sums_.push_back(body_total_);
    return {separator, stops};
}

std::size_t FileModel::line_added(int number) const {
    const Line l = line(number);
    if (l.has_nul) {
        const auto at =
            std::lower_bound(nul_line_sums_.begin(), nul_line_sums_.end(), number,
                             [](const LineSum& sum, int line) { return sum.line < line; });
        return at->added;
    }
    return added_by_pieces(l.stored(), l.has_end);
}

std::uint32_t FileModel::body_sum_before(int number) const {
    const auto step = static_cast<std::size_t>(number - 1) / SUM_STEP;
    std::uint32_t sum = body_sums_[step];
    for (int line = static_cast<int>(step * SUM_STEP) + 1; line < number; ++line)
        sum += static_cast<std::uint32_t>(line_added(line));
    return sum;
}

std::size_t FileModel::added_from(int number, std::size_t column) const {
    // The rest of this line, then every line up to the next separator line:
    // what the body would have read there.
    std::size_t added = 0;
    if (number <= line_count()) {
        const Line& l = line(number);
        const std::size_t stored = l.stored();
        if (column == 0) {
            added = line_added(number);
        } else if (!l.has_nul || std::memchr(bytes_.data() + l.offset + column, '\0',
                                             l.size - column) == nullptr) {
            added = added_by_pieces(stored - column, l.has_end);
        } else {
            for (std::size_t at = column; at < stored; at += BODY_LIMIT - 1) {
                const Piece p = piece(number, at, BODY_LIMIT);
                if (p.at_end) break;
                added += added_by(p);
            }
        }
    }
    const auto next = std::upper_bound(separator_lines_.begin(), separator_lines_.end(), number);
    if (next != separator_lines_.end() && number <= line_count())
        added += body_sum_before(*next) - body_sum_before(number + 1);
    return added;
}

// The lookup's collection, piece by piece, with whole lines that cannot
// stop it taken at once from their sums.
struct FileModel::Walk {
    Walk(const FileModel& walked, std::string* kept) : model(walked), bytes(kept) {}

    const FileModel& model;
    std::string* bytes;  // the text's bytes, when asked for
    ShownText text;
    bool done = false;

    void append(const Piece& piece, bool first) {
        const bool empty = !first && piece.length < 2;
        text.length += empty ? 2 : piece.length;
        text.last_line = piece.line;
        text.last_column = piece.column;
        text.last_size = piece.size;
        text.last_in_part = !piece.ends_line();
        if (bytes == nullptr) return;
        if (empty)
            bytes->append("\r\n");
        else
            bytes->append(piece.data, std::min(piece.length, piece.size))
                .append(piece.length > piece.size ? "\n" : "");
    }

    void stop(const Piece& piece, TextEnd end) {
        text.end = end;
        text.stop_line = piece.line;
        text.stop_column = piece.column;
        done = true;
        if (text.cut()) text.lost_bytes = model.added_from(piece.line, piece.column);
    }

    // The three tests of a body piece, in the lookup's order: end of file,
    // separator, size.
    void take(const Piece& piece) {
        tool_work().walk_steps += 1;
        if (piece.at_end) return stop(piece, TextEnd::END_OF_FILE);
        if (is_separator_line(piece.content()))
            return stop(piece, piece.column == 0 ? TextEnd::SEPARATOR : TextEnd::PIECE_SEPARATOR);
        if (text.length > static_cast<std::size_t>(TEXT_FILL_LIMIT))
            return stop(piece, TextEnd::SIZE_LIMIT);
        append(piece, false);
    }

    // The body pieces of a line from `column` on.
    void take_line(int number, std::size_t column) {
        const std::size_t stored = number <= model.line_count() ? model.line(number).stored() : 0;
        do {
            const Piece piece = model.piece(number, column, BODY_LIMIT);
            take(piece);
            column += piece.stored();
            if (piece.ends_line()) break;
        } while (!done && column <= stored);
    }
};

ShownText FileModel::text_from(int number, std::size_t column) const {
    Walk walk(*this, nullptr);
    const Piece first = piece(number, column, SEARCH_LIMIT);
    walk.append(first, true);
    if (!first.ends_line()) walk.take_line(number, column + first.size);
    int next = number + 1;
    while (!walk.done) {
        // Whole lines before the next one that can stop the text, and
        // before the one whose pieces take it beyond the limit, add their
        // sums; each adds at least 2 bytes, so there are few.
        int until = next;
        std::size_t whole = 0;
        const std::size_t length = walk.text.length;
        if (length <= static_cast<std::size_t>(TEXT_FILL_LIMIT)) {
            const std::size_t room = static_cast<std::size_t>(TEXT_FILL_LIMIT) - length;
            while (until <= line_count() && !stops_at(until)) {
                const std::size_t added = line_added(until);
                if (whole + added > room) break;
                whole += added;
                ++until;
            }
        }
        if (until > next) {
            walk.text.length += whole;
            const std::size_t stored = line(until - 1).stored();
            const Piece last =
                piece(until - 1, (stored - 1) / (BODY_LIMIT - 1) * (BODY_LIMIT - 1), BODY_LIMIT);
            walk.text.last_line = last.line;
            walk.text.last_column = last.column;
            walk.text.last_size = last.size;
            walk.text.last_in_part = false;
        }
        walk.take_line(until, 0);
        next = until + 1;
    }
    return walk.text;
}

std::string FileModel::text_bytes_from(int number, std::size_t column) const {
    std::string bytes;
    Walk walk(*this, &bytes);
    const Piece first = piece(number, column, SEARCH_LIMIT);
    walk.append(first, true);
    if (!first.ends_line()) walk.take_line(number, column + first.size);
    for (int next = number + 1; !walk.done; ++next) walk.take_line(next, 0);
    return bytes;
}

std::vector<Piece> FileModel::text_pieces(int from, const ShownText& text, int number) const {
    std::vector<Piece> pieces;
    const auto held = [&text](const Piece& piece) {
        if (piece.line != text.stop_line) return piece.line < text.stop_line;
        if (piece.column != text.stop_column) return piece.column < text.stop_column;
        return text.end == TextEnd::END_OF_FILE && piece.stored() > 0;
    };
    std::size_t column = 0;
    if (number == from) {
        const Piece first = piece(number, 0, SEARCH_LIMIT);
        pieces.push_back(first);
        if (first.ends_line()) return pieces;
        column = first.size;
    }
    const std::size_t stored = number <= line_count() ? line(number).stored() : 0;
    for (; column < stored; column += BODY_LIMIT - 1) {
        const Piece p = piece(number, column, BODY_LIMIT);
        if (!held(p)) break;
        pieces.push_back(p);
        if (p.at_end) break;
    }
    return pieces;
}

int FileModel::last_text_line(const ShownText& text) const {
    if (!text.cut()) {
        // The read that met the file's end keeps what it stored; pieces
        // of its line before it were the text's.
        if (text.end == TextEnd::END_OF_FILE && text.stop_line <= line_count() &&
            (text.stop_column > 0 ||
             piece(text.stop_line, text.stop_column, BODY_LIMIT).stored() > 0))
            return text.stop_line;
        return text.stop_line - 1;
    }
    // Past its stop the text loses every piece up to the entry's separator
    // line; of a last line without a line end, the read that meets the
    // file's end is no piece lost.
    const int next =
        *std::upper_bound(separator_lines_.begin(), separator_lines_.end(), text.stop_line);
    if (next <= line_count()) return next - 1;
    int last = line_count();
    if (last > text.stop_line && last_line_unended() && line(last).stored() < BODY_LIMIT - 1)
        --last;
    return last;
}

std::size_t FileModel::last_piece_added(int number, std::size_t column) const {
    if (number > line_count()) return 0;
    std::size_t last = 0;
    const int stop = *std::lower_bound(stop_lines_.begin(), stop_lines_.end(), number);
    if (stop > number) {
        // The lines before the stop line end with a piece of their own.
        const int before = stop - 1;
        const std::size_t from = before == number ? column : 0;
        const std::size_t stored = line(before).stored();
        if (stored > from)
            last = added_by(piece(before,
                                  from + (stored - from - 1) / (BODY_LIMIT - 1) * (BODY_LIMIT - 1),
                                  BODY_LIMIT));
    }
    if (stop > line_count()) return last;
    const std::size_t stored = line(stop).stored();
    for (std::size_t at = stop == number ? column : 0; at < stored; at += BODY_LIMIT - 1) {
        const Piece p = piece(stop, at, BODY_LIMIT);
        if (p.at_end || is_separator_line(p.content())) break;
        last = added_by(p);
        if (p.ends_line()) break;
    }
    return last;
}
