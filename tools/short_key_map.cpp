#include "tools/short_key_map.h"

#include <cstring>

void ShortKeyMap::encode(std::string_view key, std::uint64_t (&words)[2]) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, key.data(), key.size());
    bytes[15] = static_cast<unsigned char>(key.size());
    std::memcpy(words, bytes, sizeof bytes);
}

std::size_t ShortKeyMap::hash_of(const std::uint64_t (&words)[2]) {
    // Keys alike in their first bytes (numbers of one width) must still
    // spread over the slots: every byte of the key reaches every bit of
    // the hash through the finaliser of MurmurHash3.
    std::uint64_t hash = words[0] ^ (words[1] * 0x9E3779B97F4A7C15ULL);
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
}

// Open addressing with linear probing; the slot count is a power of two.
std::size_t ShortKeyMap::slot_of(const std::uint64_t (&words)[2]) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash_of(words) & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.used() || (slot.words[0] == words[0] && slot.words[1] == words[1])) return at;
    }
}

const std::size_t* ShortKeyMap::find(std::string_view key) const {
    if (key.empty() || key.size() > MAX_LENGTH || slots_.empty()) return nullptr;
    std::uint64_t words[2];
    encode(key, words);
    const Slot& slot = slots_[slot_of(words)];
    return slot.used() ? &slot.value : nullptr;
}

std::size_t* ShortKeyMap::find(std::string_view key) {
    return const_cast<std::size_t*>(static_cast<const ShortKeyMap&>(*this).find(key));
}

bool ShortKeyMap::insert(std::string_view key, std::size_t value) {
    if (key.empty() || key.size() > MAX_LENGTH) return false;
    if ((count_ + 1) * 4 > slots_.size() * 3) grow_to(slots_.empty() ? 16 : slots_.size() * 2);
    std::uint64_t words[2];
    encode(key, words);
    Slot& slot = slots_[slot_of(words)];
    if (slot.used()) return false;
    slot.words[0] = words[0];
    slot.words[1] = words[1];
    slot.value = value;
    ++count_;
    return true;
}

void ShortKeyMap::grow_to(std::size_t slot_count) {
    std::vector<Slot> old(slot_count);
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.used()) slots_[slot_of(slot.words)] = slot;
}
