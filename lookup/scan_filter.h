// Which byte of the prefix the block-wide scan compares (lookup/line_scan.h;
// with its neighbour, everywhere, or alone at line starts), chosen by what
// the file shows. Each place where the compared bytes stand is asked again;
// when too many of them turn out to start no piece or not to begin with the
// prefix (keys numbered in order share their first digits, an indented body
// shares its blanks and often the first letter behind them), another of the
// prefix's bytes is tried, and the one that lets the fewest through is
// used, judged again every 64 KiB. Every choice finds the same pieces; only
// the cost differs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lookup/line_scan.h"

class ScanFilter {
public:
    // The offset to compare for the `length` bytes of `prefix` (at least
    // one): the choice so far when the prefix is the last one asked about,
    // else the first guess, which starts the choice over. The first guess
    // is the last of the first four bytes, which tells keys numbered in
    // order apart sooner than the first; the bytes after it are tried
    // next, the last first (the digit of such keys that changes most
    // often), then those before it.
    std::size_t offset_for(const char* prefix, std::size_t length);

    // What a scan with the offset last answered passed over: `bytes`
    // scanned and `misses` line starts that matched at the offset only.
    void record(std::size_t bytes, std::size_t misses);

    // Forgets the prefix: the next offset_for starts over.
    void reset() { length_ = 0; }

private:
    static constexpr std::size_t OFFSETS = LINE_SCAN_MAX_KEY_OFFSET + 1;
    static constexpr std::size_t FIRST_GUESS = 3;
    static constexpr std::size_t LONGEST_PREFIX = OFFSETS;
    // Bytes a choice is judged on, and the misses it may let through in
    // them and be kept: one in 8 KiB. A miss costs the scan some 60
    // instructions, so that is under a hundredth of an instruction per byte.
    static constexpr std::size_t JUDGED_BYTES = 64 * 1024;
    static constexpr std::size_t TOLERATED_MISSES = JUDGED_BYTES / 8192;

    char prefix_[LONGEST_PREFIX] = {};
    std::size_t length_ = 0;  // 0: no prefix yet (or one too long to remember)
    std::size_t offset_ = 0;
    bool settled_ = false;   // a prefix of one byte: nothing to try
    std::size_t bytes_ = 0;  // scanned with offset_ since it was chosen
    std::size_t misses_ = 0;
    // Misses per JUDGED_BYTES of each offset when it was last used; 0 for
    // one not tried yet.
    std::uint64_t rate_[OFFSETS] = {};
};
