#include <utf8proc.h>

#include <algorithm>

#include "text/decoded_text.h"
#include "text/escape.h"

namespace text {

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr char32_t DOTTED_CIRCLE = 0x25CC;
constexpr char32_t CONTROL_PICTURES = 0x2400;  // U+2400..U+241F for C0
constexpr char32_t SYMBOL_FOR_DELETE = 0x2421;
constexpr char32_t VARIATION_SELECTOR_16 = 0xFE0F;  // asks for emoji presentation

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_ascii_graphic(char32_t c) { return c >= 0x20 && c < 0x7F; }

bool is_regional_indicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Whether a cluster ends between `previous` and `next`. Printable ASCII
// followed by printable ASCII always breaks, so plain text needs no lookup.
bool breaks_between(const DecodedChar& previous, const DecodedChar& next, utf8proc_int32_t* state) {
    if (previous.replaced || next.replaced || is_control(previous.code_point) ||
        is_control(next.code_point)) {
        *state = 0;
        return true;
    }
    if (is_ascii_graphic(previous.code_point) && is_ascii_graphic(next.code_point)) {
        *state = 0;
        return true;
    }
    return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous.code_point),
                                            static_cast<utf8proc_int32_t>(next.code_point), state);
}

std::uint32_t width_of(const std::vector<char32_t>& code_points, const TextCluster& cluster) {
    if (cluster.replaced || cluster.control) return 1;
    int width = 0;
    bool emoji_presentation = false;
    for (std::uint32_t i = 0; i < cluster.count; ++i) {
        const char32_t c = code_points[cluster.first + i];
        if (is_ascii_graphic(c)) {
            width = std::max(width, 1);
            continue;
        }
        width = std::max(width, utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)));
        // A pair of regional indicators is a flag, drawn as one emoji.
        emoji_presentation = emoji_presentation || c == VARIATION_SELECTOR_16 ||
                             (is_regional_indicator(c) && cluster.count >= 2);
    }
    if (emoji_presentation) width = 2;
    return static_cast<std::uint32_t>(std::clamp(width, 1, 2));
}

// True when utf8proc gives the cluster no width: it needs a base to stand on.
bool has_no_width(const DecodedText& text, const TextCluster& cluster) {
    if (cluster.replaced || cluster.control) return false;
    for (const char32_t c : text.code_points_of(cluster)) {
        if (is_ascii_graphic(c) || utf8proc_charwidth(static_cast<utf8proc_int32_t>(c)) > 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t DecodedText::width() const {
    std::uint32_t total = 0;
    for (const TextCluster& cluster : clusters) total += cluster.width;
    return total;
}

DecodedText group_clusters(const std::vector<DecodedChar>& characters) {
    DecodedText text;
    text.code_points.reserve(characters.size());
    text.clusters.reserve(characters.size());
    utf8proc_int32_t state = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const DecodedChar& c = characters[i];
        const auto index = static_cast<std::uint32_t>(text.code_points.size());
        text.code_points.push_back(c.code_point);
        if (i > 0 && !breaks_between(characters[i - 1], c, &state)) {
            TextCluster& joined = text.clusters.back();
            ++joined.count;
            joined.byte_length = c.byte_offset + c.byte_length - joined.byte_offset;
            continue;
        }
        if (!text.clusters.empty()) {
            TextCluster& done = text.clusters.back();
            done.width = width_of(text.code_points, done);
        }
        TextCluster cluster;
        cluster.first = index;
        cluster.count = 1;
        cluster.byte_offset = c.byte_offset;
        cluster.byte_length = c.byte_length;
        cluster.replaced = c.replaced;
        cluster.control = !c.replaced && is_control(c.code_point);
        text.clusters.push_back(cluster);
    }
    if (!text.clusters.empty()) {
        TextCluster& last = text.clusters.back();
        last.width = width_of(text.code_points, last);
    }
    return text;
}

std::u32string display_code_points(const DecodedText& text, const TextCluster& cluster) {
    if (cluster.replaced) return std::u32string(1, REPLACEMENT_CHARACTER);
    if (cluster.control) {
        const char32_t c = text.code_points[cluster.first];
        if (c < 0x20) return std::u32string(1, CONTROL_PICTURES + c);
        if (c == 0x7F) return std::u32string(1, SYMBOL_FOR_DELETE);
        return std::u32string(1, REPLACEMENT_CHARACTER);  // C1: no picture of its own
    }
    std::u32string drawn(text.code_points_of(cluster));
    // A bidi control would reorder the cells after it on the display: never
    // drawn, a cluster of its own shows as U+FFFD.
    drawn.erase(std::remove_if(drawn.begin(), drawn.end(), is_bidi_control), drawn.end());
    if (drawn.empty()) return std::u32string(1, REPLACEMENT_CHARACTER);
    if (has_no_width(text, cluster)) drawn.insert(drawn.begin(), DOTTED_CIRCLE);
    return drawn;
}

}  // namespace text
