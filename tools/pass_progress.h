// How a pass over the file tells how far it has read: a caller's function,
// called with the offset before which the pass will not read again, a step
// at a time, so that a mapped file can release the pages behind it.
#pragma once

#include <cstddef>
#include <functional>

class PassProgress {
public:
    static constexpr std::size_t STEP = std::size_t{8} << 20;

    explicit PassProgress(const std::function<void(std::size_t)>& done_before) : done_before_(done_before) {}

    void at(std::size_t offset) {
        if (!done_before_ || offset < told_ + STEP) return;
        told_ = offset;
        done_before_(offset);
    }

private:
    const std::function<void(std::size_t)>& done_before_;
    std::size_t told_ = 0;
};
