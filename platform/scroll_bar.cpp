#include "platform/scroll_bar.h"

#include <algorithm>

namespace platform {

ScrollThumb scroll_thumb(uint32_t track, uint32_t total, uint32_t visible, uint32_t position) {
    if (total <= visible) {
        return ScrollThumb{0, track};
    }
    // In 64 bits: track * visible and (track - size) * position need them.
    const uint64_t wanted = std::max<uint64_t>(1, uint64_t{track} * visible / total);
    const uint64_t size = std::min<uint64_t>(wanted, track);
    const uint64_t range = total - visible;
    const uint64_t start = ((track - size) * uint64_t{position} + range / 2) / range;
    return ScrollThumb{static_cast<uint32_t>(std::min<uint64_t>(start, track - size)),
                       static_cast<uint32_t>(size)};
}

ScrollBarLayout scroll_bar_layout(uint32_t length, uint32_t total, uint32_t visible,
                                  uint32_t position) {
    ScrollBarLayout layout{};
    layout.arrows = length >= 2;
    layout.track_start = layout.arrows ? 1 : 0;
    layout.track = layout.arrows ? length - 2 : length;
    layout.thumb = scroll_thumb(layout.track, total, visible, position);
    return layout;
}

std::vector<uint32_t> scroll_bar_cells(uint32_t length, const ScrollBarGlyphs& glyphs,
                                       uint32_t total, uint32_t visible, uint32_t position) {
    const ScrollBarLayout layout = scroll_bar_layout(length, total, visible, position);
    std::vector<uint32_t> cells(length, glyphs.track);
    if (layout.arrows) {
        cells.front() = glyphs.first_arrow;
        cells.back() = glyphs.last_arrow;
    }
    const uint32_t thumb_start = layout.track_start + layout.thumb.start;
    std::fill_n(cells.begin() + thumb_start, layout.thumb.size, glyphs.thumb);
    return cells;
}

}  // namespace platform
