#include "lookup/scan_filter.h"

#include <algorithm>
#include <cstring>

std::size_t ScanFilter::offset_for(const char* prefix, std::size_t length) {
    const std::size_t first_guess = std::min(length - 1, FIRST_GUESS);
    if (length_ != 0 && length == length_ && std::memcmp(prefix, prefix_, length) == 0)
        return offset_;
    // A prefix too long to remember keeps the first guess, call after call.
    length_ = length <= LONGEST_PREFIX ? length : 0;
    if (length_ != 0) std::memcpy(prefix_, prefix, length);
    offset_ = first_guess;
    settled_ = first_guess == 0;  // one byte: nothing else to try
    bytes_ = 0;
    misses_ = 0;
    std::fill(rate_, rate_ + OFFSETS, 0);
    return offset_;
}

void ScanFilter::record(std::size_t bytes, std::size_t misses) {
    if (settled_ || length_ == 0) return;
    bytes_ += bytes;
    misses_ += misses;
    if (bytes_ < JUDGED_BYTES) return;
    const std::uint64_t rate = static_cast<std::uint64_t>(misses_) * JUDGED_BYTES / bytes_;
    bytes_ = 0;
    misses_ = 0;
    rate_[offset_] = rate;
    if (rate <= TOLERATED_MISSES) return;
    // Another offset when one lets fewer through: one not tried yet (its
    // rate 0) first, from the prefix's last byte down, else the one that
    // did best when it was last tried. Keys numbered in order share a digit
    // for a stretch of the file and then no more, so a choice is judged
    // again and again.
    std::size_t best = offset_;
    for (std::size_t offset = std::min(length_, OFFSETS); offset-- > 0;)
        if (offset != offset_ && rate_[offset] < rate_[best]) best = offset;
    offset_ = best;
}
