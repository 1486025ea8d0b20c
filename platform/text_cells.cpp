#include "platform/text_cells.h"

#include <string>

namespace platform {

namespace {

bool is_tab(const text::DecodedText& text, const text::TextCluster& cluster, uint32_t tab_width) {
    return tab_width > 0 && cluster.control && text.code_points[cluster.first] == U'\t';
}

uint32_t advance(const text::DecodedText& text, const text::TextCluster& cluster, uint32_t column,
                 uint32_t tab_width) {
    if (is_tab(text, cluster, tab_width)) return (column / tab_width + 1) * tab_width;
    return column + cluster.width;
}

SurfaceCell blank(int32_t foreground, int32_t background) {
    SurfaceCell cell{};
    cell.glyph = ' ';
    cell.foreground = foreground;
    cell.background = background;
    return cell;
}

}  // namespace

bool is_printable_ascii(std::string_view bytes) {
    for (const char c : bytes) {
        if (c < 0x20 || c > 0x7E) return false;  // char may be signed: 0x80.. are below
    }
    return true;
}

void ascii_cells(std::string_view bytes, uint32_t first, uint32_t count, int32_t foreground,
                 int32_t background, std::vector<SurfaceCell>& out) {
    out.assign(count, blank(foreground, background));
    for (uint32_t i = 0; i < count && uint64_t{first} + i < bytes.size(); ++i) {
        out[i].glyph = static_cast<unsigned char>(bytes[first + i]);
    }
}

uint32_t text_columns(const text::DecodedText& text, uint32_t tab_width) {
    uint32_t column = 0;
    for (const text::TextCluster& cluster : text.clusters) {
        column = advance(text, cluster, column, tab_width);
    }
    return column;
}

void text_cells(const text::DecodedText& text, uint32_t tab_width, uint32_t first, uint32_t count,
                int32_t foreground, int32_t background, std::vector<SurfaceCell>& out) {
    out.assign(count, blank(foreground, background));
    const uint64_t end = uint64_t{first} + count;
    uint32_t column = 0;
    for (const text::TextCluster& cluster : text.clusters) {
        if (column >= end) break;
        const uint32_t next = advance(text, cluster, column, tab_width);
        if (next <= first || is_tab(text, cluster, tab_width)) {
            column = next;
            continue;
        }
        // Whole inside the view, or cut by an edge: then only a blank shows.
        if (column < first || next > end) {
            column = next;
            continue;
        }
        SurfaceCell& cell = out[column - first];
        const char32_t c = text.code_points[cluster.first];
        if (cluster.count == 1 && c > 0x20 && c < 0x7F) {
            cell.glyph = c;  // printable ASCII stands for itself
            column = next;
            continue;
        }
        const std::u32string drawn = text::display_code_points(text, cluster);
        cell.glyph = drawn[0];
        for (std::size_t i = 1; i < drawn.size() && i <= SURFACE_CELL_MARKS; ++i) {
            cell.marks[i - 1] = drawn[i];
        }
        if (cluster.width == 2) {
            cell.flags = CELL_WIDE;
            out[column - first + 1].glyph = SURFACE_GLYPH_WIDE_RIGHT;
        }
        column = next;
    }
}

uint32_t cluster_at_column(const text::DecodedText& text, uint32_t tab_width, uint32_t column) {
    uint32_t at = 0;
    for (uint32_t i = 0; i < text.clusters.size(); ++i) {
        const uint32_t next = advance(text, text.clusters[i], at, tab_width);
        if (column < next) return i;
        at = next;
    }
    return static_cast<uint32_t>(text.clusters.size());
}

bool is_word_cluster(const text::DecodedText& text, const text::TextCluster& cluster) {
    if (cluster.control) return false;
    const char32_t base = text.code_points[cluster.first];
    if (base == U'_') return true;
    if (base < 0x80) {
        return (base >= U'0' && base <= U'9') || (base >= U'a' && base <= U'z') ||
               (base >= U'A' && base <= U'Z');
    }
    // Blanks beyond ASCII: no-break, the typographic spaces, the ideographic one.
    return base != 0xA0 && !(base >= 0x2000 && base <= 0x200A) && base != 0x202F &&
           base != 0x205F && base != 0x3000;
}

}  // namespace platform
