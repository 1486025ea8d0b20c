// A map from short keys (1 to 15 bytes, as a viewport's key holds) to an
// index, kept in one flat array: each key is stored in its slot beside its
// value, so a look-up reads one slot, not a chain of nodes spread over the
// heap. The analysis probes it for every piece of a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class ShortKeyMap {
public:
    static constexpr std::size_t MAX_LENGTH = 15;

    // The value of `key`, or null when it is not in the map (or longer
    // than MAX_LENGTH, or empty).
    std::size_t* find(std::string_view key);
    const std::size_t* find(std::string_view key) const;

    // Adds `key` (1 to MAX_LENGTH bytes) with `value`; false, changing
    // nothing, when it is there already.
    bool insert(std::string_view key, std::size_t value);

    std::size_t size() const { return count_; }

private:
    // The key's bytes, zero-padded to 15, and its length in the last byte:
    // two words that compare in two steps. Length 0 marks a free slot.
    struct Slot {
        std::uint64_t words[2] = {0, 0};
        std::size_t value = 0;
        bool used() const { return (words[1] >> 56) != 0; }
    };
    static void encode(std::string_view key, std::uint64_t (&words)[2]);
    static std::size_t hash_of(const std::uint64_t (&words)[2]);
    std::size_t slot_of(const std::uint64_t (&words)[2]) const;
    void grow_to(std::size_t slot_count);

    std::vector<Slot> slots_;  // a power of two of them, at most three quarters used
    std::size_t count_ = 0;
};
