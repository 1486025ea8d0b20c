// How a pass over the file tells how far it has read: a caller's function,
// called with the offset before which the pass will not read again, a step
// at a time, so that a mapped file can release the pages behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class PassProgress {
public:
    static constexpr std::size_t STEP = std::size_t{8} << 20;

    explicit PassProgress(const std::function<void(std::size_t)>& done_before)
        : done_before_(done_before), next_(done_before ? STEP : SIZE_MAX) {}

    // Called for every line, so it is one comparison until the next step.
    void at(std::size_t offset) {
        if (offset < next_) return;
        next_ = offset + STEP;
        done_before_(offset);
    }

private:
    const std::function<void(std::size_t)>& done_before_;
    std::size_t next_;  // the offset at which to tell next
};
