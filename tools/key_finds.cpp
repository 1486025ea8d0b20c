#include "tools/key_finds.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "lookup/entry_lookup.h"
#include "tools/work_counter.h"

namespace {

// A key's bytes (at most MAX_KEY_LENGTH) in two words, zero after them,
// read in at most four loads, none of them past the key's last byte.
void load_key(std::string_view key, std::uint64_t (&words)[2]) {
    const std::size_t size = std::min(key.size(), MAX_KEY_LENGTH);
    const char* const data = key.data();
    const auto load = [data](std::size_t at, std::size_t count) {
        std::uint64_t word = 0;
        std::memcpy(&word, data + at, count);  // count is 4 or 8: no call
        return word;
    };
    const auto bytes_at = [](std::uint64_t word, std::size_t from) {
        return from >= 8 ? 0 : word >> (8 * from);  // the bytes from `from` on, lowest first
    };
    static_assert(std::endian::native == std::endian::little, "keys are read lowest byte first");
    if (size >= 8) {
        words[0] = load(0, 8);
        // The last eight bytes, of which those past the first eight stay.
        words[1] = size == 8 ? 0 : bytes_at(load(size - 8, 8), 16 - size);
    } else if (size >= 4) {
        // Two overlapping four-byte loads: the overlap holds the same bytes.
        words[0] = load(0, 4) | load(size - 4, 4) << (8 * (size - 4));
        words[1] = 0;
    } else {
        words[0] = 0;
        for (std::size_t at = 0; at < size; ++at)
            words[0] |= std::uint64_t{static_cast<unsigned char>(data[at])} << (8 * at);
        words[1] = 0;
    }
}

}  // namespace

std::uint64_t KeyFinds::hash_of(const std::uint64_t (&words)[2], std::size_t size) {
    // The words folded together, then every bit spread over all of them
    // (the finaliser of MurmurHash3): keys that differ in one digit land
    // far apart.
    std::uint64_t hash = words[0] ^ (words[1] * 0x9E3779B97F4A7C15ULL) ^ size;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 33);
}

std::size_t KeyFinds::slot_of(const std::uint64_t (&words)[2], std::size_t size) const {
    return slot_of(words, size, hash_of(words, size));
}

std::size_t KeyFinds::free_slot_of(std::uint32_t number) const {
    const Key& key = keys_[number];
    std::uint64_t words[2];
    load_key(key_bytes(key), words);
    const std::uint64_t hash = hash_of(words, key.size);
    const std::size_t mask = table_.size() - 1;
    std::size_t at = hash & mask;
    while (number_in(table_[at]) != NONE) at = (at + 1) & mask;
    return at;
}

std::size_t KeyFinds::slot_of(const std::uint64_t (&words)[2], std::size_t size,
                              std::uint64_t hash) const {
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t number = number_in(table_[at]);
        if (number == NONE) return at;
        // The tag spares reading the keys of other slots.
        if (static_cast<std::uint32_t>(table_[at] >> 32) != tag) continue;
        const Key& key = keys_[number];
        if (key.size != size) continue;
        std::uint64_t held[2];
        load_key(key_bytes(key), held);
        if (held[0] == words[0] && held[1] == words[1]) return at;
    }
}

void KeyFinds::place(std::size_t slot, std::uint32_t number) {
    std::uint64_t words[2];
    load_key(key_bytes(keys_[number]), words);
    place(slot, number, hash_of(words, keys_[number].size));
}

void KeyFinds::place(std::size_t slot, std::uint32_t number, std::uint64_t hash) {
    table_[slot] = (hash & ~std::uint64_t{0xFFFFFFFF}) | number;
}

void KeyFinds::rebuild(std::size_t slots) {
    table_.assign(slots, EMPTY_SLOT);
    for (std::uint32_t k = 0; k < keys_.size(); ++k) place(free_slot_of(k), k);
}

void KeyFinds::reserve(std::size_t count) {
    keys_.reserve(count);
    std::size_t size = table_.size();
    while (size * 3 < count * 4) size *= 2;
    if (size > table_.size()) rebuild(size);
}

void KeyFinds::want_entry_keys(LargeVector<std::uint32_t>& numbers) {
    const Entries& all = model_.entries();
    reserve(all.size());
    numbers.clear();
    numbers.reserve(all.size());
    // Each key's slot is fetched a few keys ahead of its look-up, and its
    // bytes twice as far ahead: the slots of many keys lie anywhere in a
    // table larger than the processor's caches, and the keys of entries of
    // long lines far apart in the file.
    constexpr std::size_t AHEAD = 16;
    struct Fetched {
        std::uint64_t words[2];
        std::uint64_t hash;
    };
    std::array<Fetched, AHEAD> fetched{};
    const auto kept = [](std::string_view key) {
        return !key.empty() && key.size() <= MAX_KEY_LENGTH;
    };
    const auto fetch = [&](std::size_t e) {
        if (e + AHEAD < all.size()) __builtin_prefetch(all[e + AHEAD].key.data());
        const std::string_view key = all[e].key;
        if (!kept(key)) return;
        Fetched& ahead = fetched[e % AHEAD];
        load_key(key, ahead.words);
        ahead.hash = hash_of(ahead.words, key.size());
        __builtin_prefetch(&table_[ahead.hash & (table_.size() - 1)]);
    };
    for (std::size_t e = 0; e < std::min(AHEAD, all.size()); ++e) {
        __builtin_prefetch(all[e].key.data());
        fetch(e);
    }
    const char* const file = model_.bytes().data();
    for (std::size_t e = 0; e < all.size(); ++e) {
        const std::string_view key = all[e].key;
        std::uint32_t number = NONE;
        if (kept(key)) {
            const Fetched& ahead = fetched[e % AHEAD];
            const std::size_t slot = slot_of(ahead.words, key.size(), ahead.hash);
            number = number_in(table_[slot]);
            if (number == NONE)
                number = add(static_cast<std::uint32_t>(key.data() - file), key.size(), slot,
                             ahead.hash);
        }
        numbers.push_back(number);
        if (e + AHEAD < all.size()) fetch(e + AHEAD);
    }
}

std::uint32_t KeyFinds::want(std::string_view key) {
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return NONE;
    std::uint64_t words[2];
    load_key(key, words);
    const std::uint64_t hash = hash_of(words, key.size());
    const std::size_t slot = slot_of(words, key.size(), hash);
    if (number_in(table_[slot]) != NONE) return number_in(table_[slot]);
    // A key of the file is known by where it stands; any other is kept.
    const std::string_view bytes = model_.bytes();
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const auto from = reinterpret_cast<std::uintptr_t>(key.data());
    std::size_t at = 0;
    if (key.size() <= bytes.size() && from >= begin && from - begin <= bytes.size() - key.size()) {
        at = from - begin;
    } else {
        at = bytes.size() + outside_.size();
        if (at + key.size() > UINT32_MAX) throw std::length_error("too many keys asked for");
        outside_.append(key);
    }
    return add(static_cast<std::uint32_t>(at), key.size(), slot, hash);
}

std::uint32_t KeyFinds::add(std::uint32_t at, std::size_t size, std::size_t slot,
                            std::uint64_t hash) {
    const auto number = static_cast<std::uint32_t>(keys_.size());
    Key& added = keys_.emplace_back();
    added.at = at;
    added.size = static_cast<std::uint8_t>(size);
    place(slot, number, hash);
    ++pending_;
    if (keys_.size() * 4 > table_.size() * 3) rebuild(table_.size() * 2);
    return number;
}

void KeyFinds::resolve(std::span<const std::uint32_t> entry_keys) {
    if (pending_ == 0) return;
    // Only the lengths and first bytes of keys still missing are tested.
    std::array<std::size_t, MAX_KEY_LENGTH + 1> missing{};
    std::bitset<256> first_bytes;
    for (const Key& key : keys_) {
        if (!key.pending) continue;
        ++missing[key.size];
        first_bytes.set(static_cast<unsigned char>(key_bytes(key)[0]));
    }
    // Bit n set while keys of n bytes are missing.
    std::uint32_t lengths = 0;
    for (std::size_t length = 1; length <= MAX_KEY_LENGTH; ++length)
        if (missing[length] != 0) lengths |= std::uint32_t{1} << length;
    std::size_t left = pending_;
    const Entries& entries = model_.entries();
    std::size_t entry = 0;
    // Key `number` is found at the piece that begins at `offset`.
    const auto take = [&](std::uint32_t number, std::size_t offset) {
        Key& key = keys_[number];
        key.pending = false;
        key.offset = static_cast<std::uint32_t>(offset);
        if (--missing[key.size] == 0) lengths &= ~(std::uint32_t{1} << key.size);
        --left;
    };
    // The first bytes of each search piece are fetched some lines ahead:
    // pieces of long lines lie too far apart for the processor to guess.
    constexpr int AHEAD = 8;
    const auto fetch = [this](int line) {
        if (line <= model_.line_count())
            __builtin_prefetch(model_.bytes().data() + model_.line_offset(line));
    };
    // Of a long line the model keeps each search piece's first byte: its
    // pieces are read only when that byte may begin a key.
    const auto& long_lines = model_.long_lines();
    std::size_t long_line = 0;
    for (int line = 1; line <= AHEAD; ++line) fetch(line);
    for (int line = 1; line <= model_.line_count() && left > 0; ++line) {
        fetch(line + AHEAD);
        const Line& l = model_.line(line);
        const std::size_t stored = l.stored();
        // Most lines are read in one piece, which takes all the line stores;
        // most of those begin with no byte that a key missing begins with.
        const bool one_piece = l.has_end && !l.has_nul && stored <= SEARCH_READ_LIMIT - 1;
        if (one_piece && (l.size == 0 ||
                          !first_bytes.test(static_cast<unsigned char>(model_.bytes()[l.offset]))))
            continue;
        // The key this line begins with, found without a look-up.
        std::uint32_t own = NONE;
        if (!entry_keys.empty()) {
            while (entry < entries.size() && entries[entry].line < line) ++entry;
            if (entry < entries.size() && entries[entry].line == line && !entries[entry].indented)
                own = entry_keys[entry];
        }
        while (long_line < long_lines.size() && long_lines[long_line].line < line) ++long_line;
        const std::string_view starts =
            long_line < long_lines.size() && long_lines[long_line].line == line
                ? model_.search_piece_starts(long_line)
                : std::string_view();
        for (std::size_t column = 0, piece = 0; column < stored && left > 0;
             column += SEARCH_READ_LIMIT - 1, ++piece) {
            if (piece < starts.size() &&
                !first_bytes.test(static_cast<unsigned char>(starts[piece])))
                continue;
            std::string_view text = model_.bytes().substr(l.offset, l.size);
            if (!one_piece) {
                const Piece piece = model_.piece(line, column, SEARCH_READ_LIMIT);
                if (piece.at_end) break;  // the search looks at nothing this read stored
                // A key holds no NUL and no LF: it begins the bytes before them.
                text = piece.content().substr(0, piece.length);
            }
            if (text.empty() || !first_bytes.test(static_cast<unsigned char>(text[0]))) continue;
            const std::size_t longest = std::min(text.size(), MAX_KEY_LENGTH);
            if (column == 0 && own != NONE && keys_[own].pending) take(own, l.offset);
            const std::size_t own_size = column == 0 && own != NONE ? keys_[own].size : 0;
            // The lengths of keys missing that the piece holds, but its own key's.
            std::uint32_t tried =
                lengths & ((std::uint32_t{2} << longest) - 1) & ~(std::uint32_t{1} << own_size);
            if (tried == 0) continue;
            std::uint64_t whole[2];
            load_key(text, whole);
            for (; tried != 0; tried &= tried - 1) {
                const auto length = static_cast<std::size_t>(std::countr_zero(tried));
                tool_work().keys_probed += 1;
                // The piece's first `length` bytes, zero after them.
                std::uint64_t words[2] = {whole[0], whole[1]};
                if (length < 8) {
                    words[0] &= (std::uint64_t{1} << (8 * length)) - 1;
                    words[1] = 0;
                } else if (length < 16) {
                    words[1] &= (std::uint64_t{1} << (8 * (length - 8))) - 1;
                }
                const std::uint32_t number = number_in(table_[slot_of(words, length)]);
                if (number != NONE && keys_[number].pending) take(number, l.offset + column);
            }
        }
    }
    for (Key& key : keys_) key.pending = false;  // found nowhere
    pending_ = 0;
}

Found KeyFinds::first(std::string_view key) const {
    if (key.empty()) {
        const Piece piece = model_.first_piece();
        return piece.at_end ? Found{} : Found{1, 0};
    }
    if (key.size() > MAX_KEY_LENGTH) throw std::logic_error("a key too long to ask for");
    std::uint64_t words[2];
    load_key(key, words);
    return first_of(number_in(table_[slot_of(words, key.size())]));
}

std::uint32_t KeyFinds::offset_of(std::uint32_t number) const {
    if (number >= keys_.size() || keys_[number].pending)
        throw std::logic_error("a key not asked for");
    return keys_[number].offset;
}

Found KeyFinds::first_of(std::uint32_t number) const {
    if (number >= keys_.size() || keys_[number].pending)
        throw std::logic_error("a key not asked for");
    const std::uint32_t offset = keys_[number].offset;
    if (offset == NONE) return {};
    const int line = model_.line_at(offset);
    return {line, offset - model_.line(line).offset};
}

LookupAnswer KeyFinds::answer_at(Found found) const {
    LookupAnswer answer;
    if (found.line == 0) return answer;
    answer.found = true;
    answer.line = found.line;
    answer.column = found.column;
    answer.text = model_.text_from(found.line, found.column);
    return answer;
}

FileLookups::FileLookups(const FileModel& file) : model(file), keys(file) {
    find_keys();
    const std::vector<std::size_t> unshown = keep_texts();
    find_reaching_keys(unshown);
}

void FileLookups::find_keys() {
    keys.want_entry_keys(numbers_);
    keys.resolve(numbers_);
}

std::vector<std::size_t> FileLookups::keep_texts() {
    const Entries& all = model.entries();
    std::vector<std::size_t> unshown;
    text_lengths_.assign(all.size(), OTHER_TEXT);
    for (std::size_t e = 0; e < all.size(); ++e) {
        const Found found = found_of(e);
        if (!all[e].key_too_long && found.line == all[e].line && found.column == 0) {
            // Most texts end at their entry's separator line, as the
            // model's pass told; the others are walked.
            if (const std::uint32_t length = model.text_to_separator(e);
                length != FileModel::NONE) {
                text_lengths_[e] = length;
                continue;
            }
            const ShownText text = model.text_from(found.line, found.column);
            if (text == ended_at_separator(all[e], text.length))
                text_lengths_[e] = text.length;
            else
                own_texts_.emplace(e, text);
            continue;
        }
        unshown.push_back(e);
        if (found.line != 0 && !all[e].key_too_long) {
            const std::size_t offset = model.line(found.line).offset + found.column;
            if (other_texts_.count(offset) == 0)
                other_texts_.emplace(offset, model.text_from(found.line, found.column));
        }
    }

    return unshown;
}

void FileLookups::find_reaching_keys(const std::vector<std::size_t>& unshown) {
    const Entries& all = model.entries();
    // The beginnings of the entry lines whose own key does not show them,
    // and the first key as an author sees it, in one more search.
    const auto own_line = [this](const Entry& entry) {
        const Piece own = model.piece(entry.line, 0, SEARCH_READ_LIMIT);
        return own.at_end ? std::string_view() : own.content().substr(0, own.length);
    };
    for (std::size_t e : unshown) {
        const std::string_view line = own_line(all[e]);
        for (std::size_t length = 1; length <= std::min(MAX_KEY_LENGTH, line.size()); ++length)
            keys.want(line.substr(0, length));
    }
    constexpr std::size_t MARK_LENGTH = sizeof UTF8_BYTE_ORDER_MARK - 1;
    if (model.byte_order_mark() && !all.empty() && all[0].line == 1 &&
        all[0].key.size() > MARK_LENGTH) {
        visible_first_key = all[0].key.substr(MARK_LENGTH);
        keys.want(visible_first_key);
    }
    keys.resolve();
    if (!visible_first_key.empty() && visible_first_key.size() <= MAX_KEY_LENGTH)
        visible_first_key_line = keys.first(visible_first_key).line;

    for (std::size_t e : unshown) {
        const Entry& entry = all[e];
        std::uint8_t& reaching = reaching_lengths_[e] = NOT_REACHED;
        const std::string_view line = own_line(entry);
        if (line.empty() && model.piece(entry.line, 0, SEARCH_READ_LIMIT).at_end) continue;
        // A longer beginning is shared by fewer pieces, so the first piece it
        // finds is never an earlier one: the lengths that reach the entry
        // line run from the shortest one to the longest.
        const Found own{entry.line, 0};
        const std::size_t longest = std::min(MAX_KEY_LENGTH, line.size());
        std::size_t low = 1, high = longest + 1;
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (keys.first(line.substr(0, middle)) == own)
                high = middle;
            else
                low = middle + 1;
        }
        if (low <= longest)
            reaching = static_cast<std::uint8_t>(low);
        else if (entry.line == 1)
            reaching = 0;  // the empty key takes the file's first piece
    }
}

Found FileLookups::found_of(std::size_t e) const {
    const Entry& entry = model.entries()[e];
    if (entry.key_too_long) return {};
    if (entry.key.empty()) return keys.first("");
    // Most keys find their own entry line.
    if (keys.offset_of(numbers_[e]) == model.line(entry.line).offset) return {entry.line, 0};
    return keys.first_of(numbers_[e]);
}

ShownText FileLookups::ended_at_separator(const Entry& entry, std::uint32_t length) const {
    ShownText text;
    text.length = length;
    text.end = TextEnd::SEPARATOR;
    text.stop_line = entry.last_line + 1;
    if (entry.last_line < 1 || entry.last_line > model.line_count()) return text;
    // The line before a separator line ends with a line end, so it stores
    // at least its LF. A text of its entry line alone took it in one piece.
    const std::size_t stored = model.line(entry.last_line).stored();
    if (stored == 0) return text;
    const std::size_t column = entry.last_line == entry.line
                                   ? 0
                                   : (stored - 1) / (BODY_READ_LIMIT - 1) * (BODY_READ_LIMIT - 1);
    text.last_line = entry.last_line;
    text.last_column = static_cast<std::uint32_t>(column);
    text.last_size = static_cast<std::uint16_t>(stored - column - 1);
    return text;
}

ShownText FileLookups::own_text(std::size_t e) const {
    const std::uint32_t length = text_lengths_[e];
    if (length != OTHER_TEXT) return ended_at_separator(model.entries()[e], length);
    return own_texts_.at(e);
}

EntryLookup FileLookups::of(std::size_t e) const {
    const Entry& entry = model.entries()[e];
    EntryLookup lookup;
    if (entry.key_too_long) {
        lookup.by_key = {};
    } else if (const Found found = found_of(e); found.line != 0) {
        lookup.by_key.found = true;
        lookup.by_key.line = found.line;
        lookup.by_key.column = found.column;
        lookup.shown = found.line == entry.line && found.column == 0;
        lookup.by_key.text = lookup.shown
                                 ? own_text(e)
                                 : other_texts_.at(model.line(found.line).offset + found.column);
    }
    if (lookup.shown) {
        lookup.reachable = true;
        lookup.reaching_key = entry.key;
        return lookup;
    }
    const std::uint8_t reaching = reaching_lengths_.at(e);
    lookup.reachable = reaching != NOT_REACHED;
    if (lookup.reachable) lookup.reaching_key = model.text_of(entry.line).substr(0, reaching);
    return lookup;
}

bool FileLookups::text_span(std::size_t e, TextSpan& span) const {
    const Entry& entry = model.entries()[e];
    if (entry.swallowed_by != 0) return false;
    const EntryLookup lookup = of(e);
    if (!lookup.shown) return false;
    span = {&entry, lookup.by_key.text, entry.line, model.last_text_line(lookup.by_key.text)};
    return true;
}
