#include "lookup/scan_filter.h"

#include <algorithm>
#include <cstring>

std::size_t ScanFilter::offset_for(const char* prefix, std::size_t length) {
    const std::size_t first_guess = std::min(length - 1, LINE_SCAN_MAX_KEY_OFFSET);
    if (length_ != 0 && length == length_ && std::memcmp(prefix, prefix_, length) == 0)
        return offset_;
    // A prefix too long to remember keeps the first guess, call after call.
    length_ = length <= LONGEST_PREFIX ? length : 0;
    if (length_ != 0) std::memcpy(prefix_, prefix, length);
    offset_ = first_guess;
    settled_ = first_guess == 0;  // one byte: nothing else to try
    bytes_ = 0;
    misses_ = 0;
    std::fill(rate_, rate_ + OFFSETS, UINT64_MAX);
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
    if (rate <= TOLERATED_MISSES) {
        settled_ = true;
        return;
    }
    rate_[offset_] = rate;
    // The next offset not tried, from the first guess down; when every
    // one has been, the one with the fewest misses, for good.
    for (std::size_t offset = std::min(length_ - 1, LINE_SCAN_MAX_KEY_OFFSET) + 1; offset-- > 0;) {
        if (rate_[offset] == UINT64_MAX) {
            offset_ = offset;
            return;
        }
    }
    offset_ = static_cast<std::size_t>(std::min_element(rate_, rate_ + OFFSETS) - rate_);
    settled_ = true;
}
