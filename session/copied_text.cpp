#include "session/copied_text.h"

#include <algorithm>

#include "text/decoded_text.h"
#include "text/utf8_encoder.h"

std::string copied_text(std::string_view text, std::uint32_t first, std::uint32_t end,
                        const text::TextCodec& codec) {
    end = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(text.size()));
    if (first >= end) return "";
    const text::DecodedText decoded =
        codec.resolved_for(text).decode(text.substr(first, end - first));
    std::string copied;
    for (std::size_t i = 0; i < decoded.clusters.size(); ++i) {
        const text::TextCluster& cluster = decoded.clusters[i];
        const std::u32string_view code_points = decoded.code_points_of(cluster);
        const char32_t c = code_points.empty() ? 0 : code_points.front();
        if (cluster.control && (c == U'\n' || c == U'\t')) {
            copied += static_cast<char>(c);
            continue;
        }
        // CR before LF is the line's end, not a character of it.
        if (cluster.control && c == U'\r' && i + 1 < decoded.clusters.size() &&
            decoded.code_points_of(decoded.clusters[i + 1]) == U"\n")
            continue;
        for (const char32_t shown : text::display_code_points(decoded, cluster))
            text::append_utf8(shown, copied);
    }
    return copied;
}
