/* Decoded text laid out in surface cells: the one place where the window
 * system turns characters into cells and counts columns. Internal. */
#ifndef ERRTXT_PLATFORM_TEXT_CELLS_H
#define ERRTXT_PLATFORM_TEXT_CELLS_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/window_host.h"
#include "text/decoded_text.h"

namespace platform {

/* True when every byte is printable ASCII (0x20..0x7E): under a codec whose
 * ASCII is itself, such text is one cell per byte and needs no decoding. */
bool is_printable_ascii(std::string_view bytes);

/* As text_cells for printable ASCII bytes: one cell per byte. */
void ascii_cells(std::string_view bytes, uint32_t first, uint32_t count, int32_t foreground,
                 int32_t background, std::vector<SurfaceCell>& out);

/* Columns: every cluster takes its width (1, or 2 when wide); with a
 * tab_width above 0 a TAB advances to the next multiple of it, otherwise a
 * TAB is a control character like any other, drawn visibly in one cell. */
uint32_t text_columns(const text::DecodedText& text, uint32_t tab_width);

/* The cells of columns [first, first + count) of the text laid out from
 * column 0, in the colours given: each cluster's display form (controls and
 * undecodable bytes made visible), a wide character as a CELL_WIDE cell and
 * a SURFACE_GLYPH_WIDE_RIGHT cell, TAB columns and the room after the text
 * blank. A wide character cut by either edge shows a blank in its visible
 * half, never half a glyph. `out` is resized to `count`. */
void text_cells(const text::DecodedText& text, uint32_t tab_width, uint32_t first, uint32_t count,
                int32_t foreground, int32_t background, std::vector<SurfaceCell>& out);

/* The index of the cluster that covers `column` (a wide character's two
 * columns, a TAB's blanks), laid out as text_columns counts; the number of
 * clusters for a column past the text's end. */
uint32_t cluster_at_column(const text::DecodedText& text, uint32_t tab_width, uint32_t column);

/* Whether a cluster belongs to a word, for a double click: anything but
 * blanks, controls and ASCII punctuation (the underscore is a letter). */
bool is_word_cluster(const text::DecodedText& text, const text::TextCluster& cluster);

}  // namespace platform

#endif
