// The keys of a file's entries, each to the first entry that has it, for
// the search's test of every piece against every key at once.
//
// A file may hold millions of entries, so a slot holds only the entry's
// index and a part of its key's hash: the key itself is the entry's, and is
// compared only when the hashes agree.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "tools/huge_pages.h"

struct EntryInfo;

class EntryKeyTable {
public:
    static constexpr std::uint32_t NONE = UINT32_MAX;

    // The keys of 1 to MAX_KEY_LENGTH bytes of `entries`, which must stay
    // as they are while the table is used. Sets each entry's holder: the
    // first entry with its key (the entry itself for a key too long or
    // empty).
    explicit EntryKeyTable(std::vector<EntryInfo>& entries);

    // The index of the first entry whose key is `key`, or NONE.
    std::uint32_t find(std::string_view key) const;

    // Asks the processor to bring `key`'s slot into its cache, so that a
    // caller that knows the keys it asks for next does not wait for memory
    // at each look-up. Changes nothing. Callers that go through the
    // entries in order ask for the key LOOK_AHEAD entries on.
    void prefetch(std::string_view key) const;
    static constexpr std::size_t LOOK_AHEAD = 16;

    // How many keys have `length` bytes (1 to MAX_KEY_LENGTH).
    std::uint32_t count_of_length(std::size_t length) const { return counts_[length]; }
    // Whether some key may begin `text` (bytes a piece begins with): a key
    // of one byte that is its first, or a longer one that shares its first
    // two. Most pieces begin with bytes no key begins with (blanks,
    // hyphens) and are passed over at once.
    bool may_begin_a_key(std::string_view text) const {
        if (text.empty()) return false;
        if (marked(static_cast<unsigned char>(text[0]))) return true;
        return text.size() >= 2 && marked(start_of(text.substr(0, 2)));
    }

private:
    struct Slot {
        std::uint32_t entry_plus_one = 0;  // 0 marks a free slot
        std::uint32_t tag = 0;             // the hash's upper half
    };
    bool marked(std::size_t start) const { return (starts_[start / 64] >> (start % 64) & 1) != 0; }
    static std::size_t start_of(std::string_view key) {
        const auto first = static_cast<unsigned char>(key[0]);
        return key.size() < 2 ? first : 256 + (first << 8 | static_cast<unsigned char>(key[1]));
    }

    struct Free {
        void operator()(Slot* slots) const { release_huge(slots); }
    };
    const std::vector<EntryInfo>& entries_;
    // A power of two of them, at most three quarters used, in huge pages
    // (huge_pages.h): look-ups land anywhere in the table.
    std::unique_ptr<Slot[], Free> slots_;
    std::size_t mask_ = 0;
    std::uint32_t counts_[16] = {};
    // A bit for each key's start (see start_of): the bytes of a key of one
    // byte, the first two of a longer one.
    std::uint64_t starts_[(256 + 65536) / 64] = {};
};
