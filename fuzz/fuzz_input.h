// A fuzz input read as the parameters of one run followed by the bytes the
// run works on, and the checks that hold in every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {}

    // The next byte; 0 once the input is used up.
    std::uint8_t byte() {
        if (at_ >= bytes_.size()) return 0;
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }

    // The next two bytes, the first the low one.
    std::uint16_t number16() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }

    // At most `count` of the next bytes.
    std::string bytes(std::size_t count) {
        const std::string_view taken = bytes_.substr(at_, count);
        at_ += taken.size();
        return std::string(taken);
    }

    // Everything not read yet.
    std::string rest() { return bytes(bytes_.size()); }

    bool used_up() const { return at_ >= bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Numbers that follow from a seed, the same on every run: the input stays
// small while the run makes many choices.
class FuzzChoices {
public:
    explicit FuzzChoices(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}

    // A number below `bound` (at least 1).
    std::uint32_t below(std::uint32_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % bound;
    }

private:
    std::uint32_t state_;
};

// A claim of the run. When it does not hold the run ends with abort, which
// the fuzzer reports and keeps as a crash input.
inline void fuzz_check(bool holds, const char* claim) {
    if (holds) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", claim);
    std::abort();
}
