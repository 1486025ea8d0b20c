// Decoded text: the characters of a byte string grouped into the clusters a
// reader sees as one character, each with the bytes it came from and the
// cells it takes on a character display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// One character as decoded, with the bytes it came from.
struct DecodedChar {
    char32_t code_point = 0;
    std::uint32_t byte_offset = 0;  // of its first byte in the decoded string
    std::uint32_t byte_length = 0;  // bytes it came from (0 only for the second and later
                                    // characters that one multi-character byte sequence gave)
    bool replaced = false;          // the bytes did not decode: code_point is U+FFFD
};

// A grapheme cluster: a character with the combining marks that join it (or
// one control character, or one undecodable byte sequence on its own).
struct TextCluster {
    std::uint32_t first = 0;        // index of its first code point in DecodedText::code_points
    std::uint32_t count = 0;        // how many code points it holds, at least 1
    std::uint32_t byte_offset = 0;  // of its first byte in the decoded string
    std::uint32_t byte_length = 0;  // bytes it came from; the clusters tile the string
    std::uint32_t width = 1;        // cells it takes: 1, or 2 for wide, fullwidth and emoji
    bool replaced = false;          // an undecodable sequence, shown as U+FFFD
    bool control = false;           // a control character (C0, DEL or C1)
};

// The clusters of a byte string, in order. Their byte ranges cover the
// string without gaps or overlaps, so a cell maps back to its bytes.
struct DecodedText {
    std::vector<char32_t> code_points;  // as decoded: controls stay controls
    std::vector<TextCluster> clusters;

    std::u32string_view code_points_of(const TextCluster& cluster) const {
        return std::u32string_view(code_points.data() + cluster.first, cluster.count);
    }
    // Cells the whole text takes, every cluster's width added.
    std::uint32_t width() const;
};

// Groups decoded characters into clusters by the Unicode grapheme cluster
// rules (utf8proc), and gives each its width. Replaced sequences and control
// characters always stand alone, one cell each. A cluster that utf8proc
// gives no width (a combining mark with nothing before it, a format
// character) takes one cell, so that every cluster can be seen and chosen.
DecodedText group_clusters(const std::vector<DecodedChar>& characters);

// The code points to draw for a cluster, so that nothing invisible or
// harmful reaches a display: a control character becomes its control
// picture (U+2400 + C0 byte, U+2421 for DEL, U+FFFD for a C1 control); a
// replaced sequence U+FFFD; a bidi control (text/escape.h) is left out, and
// a cluster of nothing else is U+FFFD; a cluster with no width of its own
// stands on a dotted circle (U+25CC) first. Everything else is drawn as
// decoded.
std::u32string display_code_points(const DecodedText& text, const TextCluster& cluster);

}  // namespace text
