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

    // Makes room for `count` keys at once, so that adding them moves none.
    void reserve(std::size_t count);

    // Asks the processor to bring `key`'s slot into its cache: a caller
    // that knows the keys it will ask for next hides the wait for memory
    // that each look-up into a large table would otherwise make. Changes
    // nothing.
    void prefetch(std::string_view key) const;

    // Calls `visit(value)` with a reference to each value, in no order.
    template <typename Visit>
    void for_each_value(Visit visit) {
        for (Slot& slot : slots_)
            if (slot.used()) visit(slot.value);
    }

    // The key's bytes, zero-padded to 15, and its length in the last byte:
    // two words that compare in two steps.
    static void encode(std::string_view key, std::uint64_t (&words)[2]);
    static std::size_t hash_of(const std::uint64_t (&words)[2]);

private:
    // A key's words (see encode); length 0 marks a free slot.
    struct Slot {
        std::uint64_t words[2] = {0, 0};
        std::size_t value = 0;
        bool used() const { return (words[1] >> 56) != 0; }
    };
    std::size_t slot_of(const std::uint64_t (&words)[2]) const;
    void grow_to(std::size_t slot_count);

    // A large table's memory in huge pages where the system offers them:
    // its look-ups land anywhere in it, and with small pages nearly each
    // one would also miss the processor's table of page addresses.
    template <typename T>
    struct HugePageAllocator {
        using value_type = T;
        HugePageAllocator() = default;
        template <typename U>
        explicit HugePageAllocator(const HugePageAllocator<U>&) {}
        T* allocate(std::size_t count) { return static_cast<T*>(allocate_bytes(count * sizeof(T))); }
        void deallocate(T* at, std::size_t) { release_bytes(at); }
        bool operator==(const HugePageAllocator&) const { return true; }
    };
    static void* allocate_bytes(std::size_t size);
    static void release_bytes(void* at);

    std::vector<Slot, HugePageAllocator<Slot>> slots_;   // a power of two of them, at most three quarters used
    std::size_t count_ = 0;
};
