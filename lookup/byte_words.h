// Eight bytes at a time in a 64-bit word: the exact test for bytes of a
// given value, shared by the portable scan and the stream's look back for a
// line start; the test for bytes outside ASCII, which the UTF-8 validation
// (text/utf8_validation.h) passes ASCII runs over with; and the test for
// bytes below a value, with which the author tools pass over plain lines.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr std::size_t BYTE_WORD_SIZE = sizeof(std::uint64_t);

inline std::uint64_t load_byte_word(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, BYTE_WORD_SIZE);
    return word;
}

// `byte` in every byte of a word.
inline constexpr std::uint64_t byte_word_of(char byte) {
    return 0x0101010101010101u * static_cast<unsigned char>(byte);
}

// The high bit of every byte of `word` that equals the byte of `pattern`
// (made by byte_word_of), and no other bit: no false hits, so the result
// does not depend on the byte order.
inline std::uint64_t equal_bytes(std::uint64_t word, std::uint64_t pattern) {
    constexpr std::uint64_t LOW_SEVEN_BITS = 0x7f7f7f7f7f7f7f7fu;
    const std::uint64_t differ = word ^ pattern;
    return ~(((differ & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | differ | LOW_SEVEN_BITS);
}

// The high bit of every byte of `word` that is 0x80 or more (not ASCII),
// and no other bit.
inline constexpr std::uint64_t non_ascii_bytes(std::uint64_t word) {
    return word & 0x8080808080808080u;
}

// The high bit of every byte of `word` below `limit` (at most 0x80), and
// no other bit: the low seven bits plus 0x80 - limit reach the high bit
// exactly for the bytes at or above it, and no sum carries out of its byte.
inline std::uint64_t bytes_below(std::uint64_t word, unsigned char limit) {
    constexpr std::uint64_t LOW_SEVEN_BITS = 0x7f7f7f7f7f7f7f7fu;
    const std::uint64_t raised =
        (word & LOW_SEVEN_BITS) + byte_word_of(static_cast<char>(0x80 - limit));
    return ~(raised | word) & ~LOW_SEVEN_BITS;
}

// Of the bytes that equal_bytes marked (at least one), the position in the
// word, counted from its lowest address, of the one at the highest address.
inline std::size_t last_marked_byte(std::uint64_t marks) {
    if constexpr (std::endian::native == std::endian::little) {
        return (63 - static_cast<std::size_t>(std::countl_zero(marks))) / 8;
    } else {
        return 7 - static_cast<std::size_t>(std::countr_zero(marks)) / 8;
    }
}
