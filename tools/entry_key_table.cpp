#include "tools/entry_key_table.h"

#include <cstring>

#include "lookup/entry_lookup.h"
#include "tools/entry_analysis.h"
#include "tools/work_counter.h"

namespace {

// A key of 1 to 15 bytes, hashed from loads of fixed width (the first and
// last eight, four or one bytes, which overlap for short keys) and its
// length, mixed by the finaliser of MurmurHash3, so that numbered keys
// alike in their first bytes still spread over the slots.
std::uint64_t hash_of_key(std::string_view key) {
    const char* at = key.data();
    const std::size_t size = key.size();
    std::uint64_t low = 0, high = 0;
    if (size >= 8) {
        std::memcpy(&low, at, 8);
        std::memcpy(&high, at + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t first = 0, last = 0;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + size - 4, 4);
        low = first;
        high = last;
    } else {
        low = static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[size / 2]) << 8 |
              static_cast<std::uint64_t>(static_cast<unsigned char>(at[size - 1])) << 16;
    }
    std::uint64_t hash =
        low ^ (high * 0x9E3779B97F4A7C15ULL) ^ (static_cast<std::uint64_t>(size) << 59);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    return hash;
}

}  // namespace

EntryKeyTable::EntryKeyTable(std::vector<EntryInfo>& entries) : entries_(entries) {
    std::size_t slot_count = 16;
    while (entries.size() * 4 > slot_count * 3) slot_count *= 2;
    const std::size_t size = slot_count * sizeof(Slot);
    void* const at = allocate_huge(size);
    std::memset(at, 0, size);
    slots_.reset(static_cast<Slot*>(at));
    mask_ = slot_count - 1;
    const std::size_t mask = mask_;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e + LOOK_AHEAD < entries.size()) prefetch(entries[e + LOOK_AHEAD].key());
        const std::string_view key = entries[e].key();
        entries[e].holder = static_cast<std::uint32_t>(e);
        if (key.empty() || key.size() > MAX_KEY_LENGTH) continue;
        const std::uint64_t hash = hash_of_key(key);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (slot.entry_plus_one == 0) {
                slot = {static_cast<std::uint32_t>(e + 1), tag};
                ++counts_[key.size()];
                starts_[start_of(key) / 64] |= std::uint64_t{1} << (start_of(key) % 64);
                break;
            }
            if (slot.tag == tag && entries[slot.entry_plus_one - 1].key() == key) {
                entries[e].holder = slot.entry_plus_one - 1;  // a later entry of the key
                break;
            }
        }
    }
}

std::uint32_t EntryKeyTable::find(std::string_view key) const {
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return NONE;
    tool_work().keys_probed += 1;
    const std::uint64_t hash = hash_of_key(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        if (slot.entry_plus_one == 0) return NONE;
        if (slot.tag == tag && entries_[slot.entry_plus_one - 1].key() == key)
            return slot.entry_plus_one - 1;
    }
}

void EntryKeyTable::prefetch(std::string_view key) const {
    if (key.empty() || key.size() > MAX_KEY_LENGTH) return;
    __builtin_prefetch(&slots_[hash_of_key(key) & mask_]);
}
