// A byte source over a string for the fuzz targets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "lookup/text_stream.h"

// Hands out the file in reads as short as the choices of `seed` say (never
// more than asked for; seed 0: as much as asked for); after `fail_at` bytes
// every read fails, as in the lookup's model.
class ChoppedSource : public ByteSource {
public:
    ChoppedSource(const std::string& data, std::optional<std::size_t> fail_at, std::uint32_t seed)
        : data_(data), fail_at_(fail_at), choices_(seed), chopped_(seed != 0) {}

    long read(char* buffer, std::size_t capacity) override {
        const std::size_t end = fail_at_ ? std::min(*fail_at_, data_.size()) : data_.size();
        if (position_ >= end) return fail_at_ ? -1 : 0;
        std::size_t count = std::min(capacity, end - position_);
        if (chopped_) count = std::min<std::size_t>(count, 1 + choices_.below(300));
        std::memcpy(buffer, data_.data() + position_, count);
        position_ += count;
        return static_cast<long>(count);
    }

private:
    const std::string& data_;
    std::optional<std::size_t> fail_at_;
    FuzzChoices choices_;
    bool chopped_;
    std::size_t position_ = 0;
};
