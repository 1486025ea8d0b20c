#include "tools/key_finds.h"

#include <algorithm>
#include <stdexcept>

#include "lookup/entry_lookup.h"
#include "tools/work_counter.h"

void KeyFinds::want(std::string_view key) {
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return;
    if (found_.emplace(key, Found{}).second) pending_.push_back(key);
}

void KeyFinds::resolve() {
    if (pending_.empty()) return;
    // Only the lengths and first bytes of keys still missing are tested.
    std::array<std::size_t, MAX_KEY_LENGTH + 1> missing{};
    std::bitset<256> first_bytes;
    for (std::string_view key : pending_) {
        ++missing[key.size()];
        first_bytes.set(static_cast<unsigned char>(key[0]));
    }
    std::size_t left = pending_.size();
    pending_.clear();
    for (int line = 1; line <= model_.line_count() && left > 0; ++line) {
        const std::size_t stored = model_.line(line).stored();
        for (std::size_t column = 0; column < stored && left > 0; column += SEARCH_READ_LIMIT - 1) {
            const Piece piece = model_.piece(line, column, SEARCH_READ_LIMIT);
            if (piece.at_end) break;  // the search looks at nothing this read stored
            // A key holds no NUL and no LF: it begins the bytes before them.
            const std::string_view text = piece.content().substr(0, piece.length);
            if (text.empty() || !first_bytes.test(static_cast<unsigned char>(text[0]))) continue;
            const std::size_t longest = std::min(text.size(), MAX_KEY_LENGTH);
            for (std::size_t length = 1; length <= longest; ++length) {
                if (missing[length] == 0) continue;
                tool_work().keys_probed += 1;
                const auto at = found_.find(text.substr(0, length));
                if (at == found_.end() || at->second.line != 0) continue;
                at->second = {line, column};
                --missing[length];
                --left;
            }
        }
    }
}

Found KeyFinds::first(std::string_view key) const {
    if (key.empty()) {
        const Piece piece = model_.first_piece();
        return piece.at_end ? Found{} : Found{1, 0};
    }
    const auto at = found_.find(key);
    if (at == found_.end()) throw std::logic_error("a key not asked for");
    return at->second;
}

LookupAnswer KeyFinds::answer(std::string_view key) const {
    const Found found = first(key);
    LookupAnswer answer;
    if (found.line == 0) return answer;
    answer.found = true;
    answer.line = found.line;
    answer.column = found.column;
    answer.text = model_.text_from(found.line, found.column);
    return answer;
}

FileLookups::FileLookups(const FileModel& file) : model(file), keys(file) {
    const std::vector<Entry>& all = model.entries();
    entries.resize(all.size());
    for (const Entry& entry : all) keys.want(entry.key);
    keys.resolve();
    // A key found at a piece shows the text from there; texts are walked
    // once for each piece found.
    std::unordered_map<std::size_t, LookupAnswer> by_piece;
    std::vector<std::size_t> unshown;
    for (std::size_t e = 0; e < all.size(); ++e) {
        EntryLookup& lookup = entries[e];
        if (all[e].key_too_long) {
            unshown.push_back(e);
            continue;
        }
        const Found found = keys.first(all[e].key);
        if (found.line != 0) {
            const std::size_t offset = model.line(found.line).offset + found.column;
            auto [at, added] = by_piece.try_emplace(offset);
            if (added) at->second = keys.answer(all[e].key);
            lookup.by_key = at->second;
        }
        lookup.shown = found.line == all[e].line && found.column == 0;
        if (lookup.shown) {
            lookup.reachable = true;
            lookup.reaching_key = all[e].key;
        } else {
            unshown.push_back(e);
        }
    }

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
        if (low <= longest) {
            entries[e].reachable = true;
            entries[e].reaching_key = line.substr(0, low);
        } else if (entry.line == 1) {
            entries[e].reachable = true;  // the empty key takes the file's first piece
            entries[e].reaching_key = line.substr(0, 0);
        }
    }

    for (std::size_t e = 0; e < all.size(); ++e) {
        const Entry& entry = all[e];
        const EntryLookup& lookup = entries[e];
        if (entry.swallowed_by != 0 || !lookup.shown || !lookup.by_key.found) continue;
        texts.push_back(
            {&entry, &lookup.by_key.text, entry.line, model.last_text_line(lookup.by_key.text)});
    }
}
