#include "session/text_search.h"

#include <algorithm>

#include "text/case_folding.h"

bool search_ignores_case(CaseMode mode, std::u32string_view pattern) {
    switch (mode) {
        case CaseMode::SIGNIFICANT: return false;
        case CaseMode::IGNORED: return true;
        case CaseMode::SMART:
            return std::none_of(pattern.begin(), pattern.end(), text::has_lower_case_form);
    }
    return false;
}

TextSearch::TextSearch(std::string_view bytes, const text::TextCodec& codec)
    : decoded_(codec.decode(bytes)) {
    cluster_at_.resize(decoded_.code_points.size());
    for (std::uint32_t i = 0; i < decoded_.clusters.size(); ++i) {
        const text::TextCluster& cluster = decoded_.clusters[i];
        for (std::uint32_t k = 0; k < cluster.count; ++k) cluster_at_[cluster.first + k] = i;
    }
}

std::vector<TextMatch> TextSearch::find_all(std::u32string_view pattern, bool ignore_case) const {
    std::vector<TextMatch> matches;
    if (pattern.empty()) return matches;
    std::u32string wanted(pattern);
    if (ignore_case) std::transform(wanted.begin(), wanted.end(), wanted.begin(), text::fold_case);
    const std::vector<char32_t>& points = decoded_.code_points;
    for (const text::TextCluster& start : decoded_.clusters) {
        if (start.replaced || start.first + wanted.size() > points.size()) continue;
        bool equal = true;
        for (std::size_t k = 0; k < wanted.size() && equal; ++k) {
            const char32_t c = points[start.first + k];
            equal = (ignore_case ? text::fold_case(c) : c) == wanted[k];
        }
        if (!equal) continue;
        // The last code point matched must end its cluster.
        const std::size_t last = start.first + wanted.size() - 1;
        const text::TextCluster& end = decoded_.clusters[cluster_at_[last]];
        if (last + 1 != end.first + end.count || end.replaced) continue;
        matches.push_back({start.byte_offset, end.byte_offset + end.byte_length});
    }
    return matches;
}

int next_match(const std::vector<TextMatch>& matches, std::uint32_t from, bool backward) {
    const auto at = std::lower_bound(
        matches.begin(), matches.end(), from,
        [](const TextMatch& match, std::uint32_t offset) { return match.first < offset; });
    if (backward) return at == matches.begin() ? -1 : static_cast<int>(at - matches.begin()) - 1;
    return at == matches.end() ? -1 : static_cast<int>(at - matches.begin());
}
