// The multi-line edit control, the system class ED_CLASS: keeps imported
// bytes exactly as imported, splits them into lines, scrolls both ways
// without wrapping, and paints its text and scroll bars on the surface.
//
// Lines: a line ends at LF, and a CR directly before that LF belongs to the
// line end; any other byte, a lone CR included, is text. The text "a\nb\n"
// has the two lines "a" and "b"; bytes after the last LF form one more line.
//
// Columns count cells: the bytes are decoded under the display encoding
// (auto resolved once for the control's whole text at each import), a wide
// character takes two cells, a combining mark joins the character before it,
// a TAB advances to the next multiple of TAB_WIDTH, a control character or an
// undecodable sequence is drawn visibly in one cell. The horizontal view, the
// longest line, the horizontal bar's extent and the cut at the right edge all
// count these cells; a wide character cut by an edge shows a blank.
//
// Scroll bars: with ED_STYLE_VERT_SCROLL the rightmost column holds, from the
// top, an up arrow, the track and a down arrow; with ED_STYLE_HORZ_SCROLL the
// bottom row holds a left arrow, the track and a right arrow; where both meet
// the corner cell. The vertical bar scrolls the lines, the horizontal one the
// longest line's columns; platform/scroll_bar.h places their thumbs, so that
// each touches its track's start at the top (left) and its end at the last
// page (the longest line's end).
//
// The mouse: a press in the text and a drag select character by character
// (a double click word by word, a triple click line by line, Shift extends
// the selection), scrolling a line when the pointer leaves the text above or
// below; a press on a bar's arrow moves a line (a column), in its track a
// page, on its thumb drags it; the wheel moves three lines (columns) a notch.
#include "platform/edit_control.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/display_encoding.h"
#include "platform/painting.h"
#include "platform/scroll_bar.h"
#include "platform/text_cells.h"
#include "platform/window_host.h"
#include "text/text_codec.h"

namespace {

// A TAB advances to the next multiple of this many columns.
constexpr uint32_t TAB_WIDTH = 8;

// The most bytes a control holds; an import beyond it inserts what fits. It
// keeps every column number (at most TAB_WIDTH cells per byte) inside 32 bits.
constexpr size_t TEXT_LIMIT = 16u * 1024u * 1024u;

struct Line {
    uint32_t offset;  // of its first byte in the text
    uint32_t length;  // its bytes without the line end
    uint32_t width;   // cells it takes, TABs expanded
};

struct EditControl {
    std::string text;
    text::TextCodec codec = platform::display_codec();  // resolved for `text`
    std::vector<Line> lines;
    uint32_t longest = 0;  // width of the widest line
    const char* transfer = nullptr;
    size_t transfer_size = 0;
    int32_t text_color = COLOR_BLACK;
    int32_t back_color = COLOR_WHITE;
    bool changed = false;
    bool undo_reset = true;  // nothing to undo
    bool focused = false;
    uint32_t top_line = 0;
    uint32_t first_column = 0;
    uint32_t selection_first = 0;  // byte offsets; equal when nothing is selected
    uint32_t selection_end = 0;
    std::vector<EditRange> highlights;  // by their first byte; none empty
    // What the held button does, and where it began: the bytes first
    // pressed on (a character, a word or a line), or the cell of a thumb
    // that was grabbed.
    enum class Drag { NONE, CHARACTERS, WORDS, LINES, VERTICAL_THUMB, HORIZONTAL_THUMB };
    Drag drag = Drag::NONE;
    uint32_t anchor_first = 0;
    uint32_t anchor_end = 0;
    int32_t anchor_x = 0;  // the cell pressed on, until the pointer leaves it
    int32_t anchor_y = 0;
    bool moved = false;
    uint32_t thumb_grab = 0;
};

using ControlTable = std::unordered_map<WindowHandle, std::unique_ptr<EditControl>>;

// Never destroyed: windows may still be destroyed by exit handlers that run
// after the library's static objects are gone.
ControlTable& controls() {
    static ControlTable* table = new ControlTable;
    return *table;
}

EditControl* find_control(WindowHandle window) {
    ControlTable& table = controls();
    const auto found = table.find(window);
    if (found == table.end() || is_window(window) == 0) {
        return nullptr;
    }
    return found->second.get();
}

std::string_view line_bytes(const std::string& text, const Line& line) {
    return std::string_view(text.data() + line.offset, line.length);
}

std::vector<Line> split_lines(const std::string& text, const text::TextCodec& codec) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t line_feed = text.find('\n', start);
        const size_t end = line_feed == std::string::npos ? text.size() : line_feed;
        size_t length = end - start;
        if (line_feed != std::string::npos && length > 0 && text[end - 1] == '\r') {
            --length;  // CR LF ends the line; a CR anywhere else is text
        }
        Line line{static_cast<uint32_t>(start), static_cast<uint32_t>(length), 0};
        const std::string_view bytes = line_bytes(text, line);
        line.width = codec.ascii_is_itself() && platform::is_printable_ascii(bytes)
                         ? line.length
                         : platform::text_columns(codec.decode(bytes), TAB_WIDTH);
        lines.push_back(line);
        start = line_feed == std::string::npos ? text.size() : line_feed + 1;
    }
    return lines;
}

// The text area and the bars, from the window's size and style.
struct Layout {
    int32_t width = 0;
    int32_t height = 0;
    bool vertical_bar = false;
    bool horizontal_bar = false;
    uint32_t text_columns = 0;
    uint32_t text_rows = 0;
};

Layout layout_of(WindowHandle window) {
    Layout layout;
    WindowRectangle rectangle{};
    if (query_window_rectangle(window, &rectangle) != 0) {
        layout.width = std::max(0, rectangle.right - rectangle.left);
        layout.height = std::max(0, rectangle.top - rectangle.bottom);
    }
    const uint32_t style = query_window_style(window);
    layout.vertical_bar = (style & ED_STYLE_VERT_SCROLL) != 0 && layout.width > 0;
    layout.horizontal_bar = (style & ED_STYLE_HORZ_SCROLL) != 0 && layout.height > 0;
    layout.text_columns = static_cast<uint32_t>(layout.width - (layout.vertical_bar ? 1 : 0));
    layout.text_rows = static_cast<uint32_t>(layout.height - (layout.horizontal_bar ? 1 : 0));
    return layout;
}

// The view never goes past the point where the last line stands in the last
// row, or the longest line's end in the last column. A window with no room
// for text still keeps the view on a line and a column that exist.
uint32_t last_start(uint32_t total, uint32_t visible) {
    const uint32_t shown = std::max<uint32_t>(visible, 1);
    return total > shown ? total - shown : 0;
}

uint32_t max_top_line(const EditControl& control, const Layout& layout) {
    return last_start(static_cast<uint32_t>(control.lines.size()), layout.text_rows);
}

uint32_t max_first_column(const EditControl& control, const Layout& layout) {
    return last_start(control.longest, layout.text_columns);
}

// Clamps the view; answers whether it moved.
bool keep_view_valid(EditControl& control, const Layout& layout) {
    const uint32_t top = std::min(control.top_line, max_top_line(control, layout));
    const uint32_t column = std::min(control.first_column, max_first_column(control, layout));
    const bool moved = top != control.top_line || column != control.first_column;
    control.top_line = top;
    control.first_column = column;
    return moved;
}

// The cells of columns [first, first + count) of a line, TABs as blanks,
// padded with blanks to `count`.
void visible_cells(const EditControl& control, const Line& line, uint32_t first, uint32_t count,
                   std::vector<SurfaceCell>& out) {
    const std::string_view bytes = line_bytes(control.text, line);
    if (control.codec.ascii_is_itself() && platform::is_printable_ascii(bytes)) {
        platform::ascii_cells(bytes, first, count, control.text_color, control.back_color, out);
        return;
    }
    const text::DecodedText decoded = control.codec.decode(bytes);
    platform::text_cells(decoded, TAB_WIDTH, first, count, control.text_color, control.back_color,
                         out);
}

// The columns that the first `length` bytes of a line take.
uint32_t prefix_columns(const EditControl& control, const Line& line, uint32_t length) {
    const std::string_view bytes = line_bytes(control.text, line).substr(0, length);
    if (control.codec.ascii_is_itself() && platform::is_printable_ascii(bytes)) {
        return static_cast<uint32_t>(bytes.size());
    }
    return platform::text_columns(control.codec.decode(bytes), TAB_WIDTH);
}

// Sets `flag` on the cells of a row (columns from `first` on) that show
// bytes [range_first, range_end); a TAB in the range flags the blanks it
// stands for.
void mark_range(const EditControl& control, const Line& line, uint32_t range_first,
                uint32_t range_end, uint32_t first, uint32_t flag, std::vector<SurfaceCell>& row) {
    if (range_first >= range_end || range_end <= line.offset ||
        range_first >= line.offset + line.length) {
        return;
    }
    const uint32_t from = std::max(range_first, line.offset) - line.offset;
    const uint32_t to = std::min(range_end, line.offset + line.length) - line.offset;
    const uint32_t start = prefix_columns(control, line, from);
    const uint32_t end = prefix_columns(control, line, to);
    for (uint32_t column = std::max(start, first); column < end && column - first < row.size();
         ++column) {
        row[column - first].flags |= flag;
    }
}

// Marks the selection highlighted and the highlights as matches.
void mark_selection(const EditControl& control, const Line& line, uint32_t first,
                    std::vector<SurfaceCell>& row) {
    // The first highlight that may reach into the line: they are in order
    // and do not overlap once cut to the text.
    auto range = std::lower_bound(
        control.highlights.begin(), control.highlights.end(), line.offset,
        [](const EditRange& highlight, uint32_t offset) { return highlight.end <= offset; });
    for (; range != control.highlights.end() && range->first < line.offset + line.length; ++range) {
        mark_range(control, line, range->first, range->end, first, CELL_MATCH, row);
    }
    mark_range(control, line, control.selection_first, control.selection_end, first, CELL_REVERSE,
               row);
}

void paint(WindowHandle window, const EditControl& control) {
    const Layout layout = layout_of(window);
    WindowRectangle area{};
    const PresentationSpace space = begin_paint(window, 0, &area);
    const int32_t fg = control.text_color;
    const int32_t bg = control.back_color;
    const WindowRectangle whole{0, 0, layout.width, layout.height};
    fill_rectangle(space, &whole, bg);

    // Rows are counted from the top of the text; window coordinates from the
    // bottom, so text row r stands at y = height - 1 - r.
    std::vector<SurfaceCell> row;
    const SurfaceCell blank{' ', fg, bg, 0, {}};
    SurfaceCell first_cell = blank;
    for (uint32_t r = 0; r < layout.text_rows; ++r) {
        const int32_t y = layout.height - 1 - static_cast<int32_t>(r);
        const size_t index = static_cast<size_t>(control.top_line) + r;
        if (index < control.lines.size()) {
            visible_cells(control, control.lines[index], control.first_column, layout.text_columns,
                          row);
        } else {
            row.assign(layout.text_columns, blank);
        }
        if (index < control.lines.size()) {
            mark_selection(control, control.lines[index], control.first_column, row);
        }
        platform::draw_cells(space, 0, y, row.data(), static_cast<uint32_t>(row.size()));
        if (r == 0 && !row.empty()) {
            first_cell = row[0];
        }
    }

    if (layout.vertical_bar) {
        const std::vector<uint32_t> cells = platform::scroll_bar_cells(
            layout.text_rows, platform::VERTICAL_SCROLL_BAR,
            static_cast<uint32_t>(control.lines.size()), layout.text_rows, control.top_line);
        for (uint32_t r = 0; r < cells.size(); ++r) {
            draw_glyph(space, layout.width - 1, layout.height - 1 - static_cast<int32_t>(r),
                       cells[r], fg, bg, 0);
        }
    }
    if (layout.horizontal_bar) {
        const std::vector<uint32_t> cells =
            platform::scroll_bar_cells(layout.text_columns, platform::HORIZONTAL_SCROLL_BAR,
                                       control.longest, layout.text_columns, control.first_column);
        for (uint32_t x = 0; x < cells.size(); ++x) {
            draw_glyph(space, static_cast<int32_t>(x), 0, cells[x], fg, bg, 0);
        }
    }
    if (layout.vertical_bar && layout.horizontal_bar) {
        draw_glyph(space, layout.width - 1, 0, SURFACE_GLYPH_SCROLL_CORNER, fg, bg, 0);
    }

    // The focused control shows its caret in the top left text cell.
    if (control.focused && layout.text_rows > 0 && layout.text_columns > 0) {
        // On the whole first character: the caret covers a wide one too.
        first_cell.flags |= CELL_CURSOR;
        platform::draw_cells(space, 0, layout.height - 1, &first_cell, 1);
    }
    end_paint(space);
}

MessageResult import(WindowHandle window, EditControl& control, MessageParam point_address,
                     MessageParam count) {
    auto* point = reinterpret_cast<uint32_t*>(point_address);
    if (control.transfer == nullptr || point == nullptr) {
        return 0;
    }
    const size_t room = TEXT_LIMIT - std::min(TEXT_LIMIT, control.text.size());
    const size_t inserted = std::min({static_cast<size_t>(count), control.transfer_size, room});
    const size_t at = std::min<size_t>(*point, control.text.size());

    // Built aside and swapped in, so that a failed allocation changes nothing.
    std::string text = control.text;
    text.insert(at, control.transfer, inserted);
    text::TextCodec codec = platform::display_codec().resolved_for(text);
    std::vector<Line> lines = split_lines(text, codec);
    uint32_t longest = 0;
    for (const Line& line : lines) {
        longest = std::max(longest, line.width);
    }
    control.text.swap(text);
    control.codec = std::move(codec);
    control.lines.swap(lines);
    control.longest = longest;
    control.selection_first = control.selection_end = 0;
    control.highlights.clear();

    *point = static_cast<uint32_t>(at + inserted);
    if (inserted > 0) {
        control.changed = true;
        control.undo_reset = false;  // the import could be undone
        keep_view_valid(control, layout_of(window));
        invalidate_window(window);
    }
    return inserted;
}

MessageResult find(const EditControl& control, MessageParam find_address, MessageParam direction) {
    auto* request = reinterpret_cast<EditFind*>(find_address);
    if (request == nullptr || request->pattern == nullptr || request->length == 0) {
        return 0;
    }
    const std::string_view text(control.text);
    const std::string_view pattern(request->pattern, request->length);
    size_t at = std::string_view::npos;
    if (direction == ED_FIND_BACKWARD) {
        if (request->from > 0) {
            at = text.rfind(pattern, std::min<size_t>(request->from, text.size()) - 1);
        }
    } else if (request->from <= text.size()) {
        at = text.find(pattern, request->from);
    }
    if (at == std::string_view::npos) {
        return 0;
    }
    request->found = static_cast<uint32_t>(at);
    return 1;
}

// The line holding the byte at `offset` (the last line for the text's end).
uint32_t line_of(const EditControl& control, uint32_t offset) {
    const auto after =
        std::upper_bound(control.lines.begin(), control.lines.end(), offset,
                         [](uint32_t value, const Line& line) { return value < line.offset; });
    return after == control.lines.begin()
               ? 0
               : static_cast<uint32_t>(after - control.lines.begin() - 1);
}

MessageResult set_highlights(WindowHandle window, EditControl& control, MessageParam address,
                             MessageParam count) {
    control.highlights.clear();
    invalidate_window(window);
    const auto* ranges = reinterpret_cast<const EditRange*>(address);
    if (ranges == nullptr || count == 0) {
        return 1;
    }
    const auto size = static_cast<uint32_t>(control.text.size());
    std::vector<EditRange> kept;
    kept.reserve(static_cast<size_t>(count & 0xFFFFFFFFu));
    for (MessageParam i = 0; i < (count & 0xFFFFFFFFu); ++i) {
        const uint32_t first = std::min(ranges[i].first, size);
        const uint32_t end = std::min(ranges[i].end, size);
        if (first < end) {
            kept.push_back({first, end});
        }
    }
    std::sort(kept.begin(), kept.end(),
              [](const EditRange& a, const EditRange& b) { return a.first < b.first; });
    // Overlapping ranges become one, so that they stay in order by their end too.
    std::vector<EditRange> merged;
    for (const EditRange& range : kept) {
        if (!merged.empty() && range.first <= merged.back().end) {
            merged.back().end = std::max(merged.back().end, range.end);
        } else {
            merged.push_back(range);
        }
    }
    control.highlights.swap(merged);
    return 1;
}

MessageResult select(WindowHandle window, EditControl& control, MessageParam first,
                     MessageParam end) {
    const auto size = static_cast<uint32_t>(control.text.size());
    control.selection_first = static_cast<uint32_t>(std::min<MessageParam>(first, size));
    control.selection_end = static_cast<uint32_t>(std::min<MessageParam>(end, size));
    if (control.selection_end < control.selection_first) {
        control.selection_end = control.selection_first;
    }
    if (control.selection_first < control.selection_end && !control.lines.empty()) {
        const Layout layout = layout_of(window);
        const uint32_t line = line_of(control, control.selection_first);
        const uint32_t rows = std::max<uint32_t>(layout.text_rows, 1);
        if (line < control.top_line || line >= control.top_line + rows) {
            control.top_line = line;
        }
        const Line& where = control.lines[line];
        const uint32_t column =
            prefix_columns(control, where, control.selection_first - where.offset);
        const uint32_t columns = std::max<uint32_t>(layout.text_columns, 1);
        if (column < control.first_column || column >= control.first_column + columns) {
            control.first_column = column;
        }
        keep_view_valid(control, layout);
    }
    invalidate_window(window);
    return 1;
}

// Scrolls by one key; answers whether the key is one of the control's.
bool scroll(WindowHandle window, EditControl& control, uint32_t key) {
    const Layout layout = layout_of(window);
    const uint32_t page = std::max<uint32_t>(layout.text_rows, 1);
    const uint32_t max_top = max_top_line(control, layout);
    const uint32_t max_column = max_first_column(control, layout);
    uint32_t top = control.top_line;
    uint32_t column = control.first_column;
    switch (key) {
        case VIRTUAL_KEY_UP: top = top > 0 ? top - 1 : 0; break;
        case VIRTUAL_KEY_DOWN:
            top = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{top} + 1, max_top));
            break;
        case VIRTUAL_KEY_LEFT: column = column > 0 ? column - 1 : 0; break;
        case VIRTUAL_KEY_RIGHT:
            column = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{column} + 1, max_column));
            break;
        case VIRTUAL_KEY_PAGE_UP: top = top > page ? top - page : 0; break;
        case VIRTUAL_KEY_PAGE_DOWN:
            top = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{top} + page, max_top));
            break;
        case VIRTUAL_KEY_HOME: top = 0; break;
        case VIRTUAL_KEY_END: top = max_top; break;
        default: return false;
    }
    if (top != control.top_line || column != control.first_column) {
        control.top_line = top;
        control.first_column = column;
        invalidate_window(window);
    }
    return true;
}

// ---- The mouse ----

// Lines and columns a notch of the wheel moves.
constexpr uint32_t WHEEL_STEP = 3;

// The bytes [first, end) a point of the text area stands for: the character
// under it, the line end past a line's last character, nothing past the
// last line.
struct ByteRange {
    uint32_t first;
    uint32_t end;
};

uint32_t line_end_offset(const EditControl& control, uint32_t index) {
    return index + 1 < control.lines.size() ? control.lines[index + 1].offset
                                            : static_cast<uint32_t>(control.text.size());
}

ByteRange bytes_at(const EditControl& control, uint32_t index, uint32_t column) {
    const auto size = static_cast<uint32_t>(control.text.size());
    if (index >= control.lines.size()) return {size, size};
    const Line& line = control.lines[index];
    const text::DecodedText decoded = control.codec.decode(line_bytes(control.text, line));
    const uint32_t at = platform::cluster_at_column(decoded, TAB_WIDTH, column);
    if (at >= decoded.clusters.size())
        return {line.offset + line.length, line_end_offset(control, index)};
    const text::TextCluster& cluster = decoded.clusters[at];
    return {line.offset + cluster.byte_offset,
            line.offset + cluster.byte_offset + cluster.byte_length};
}

// The word around a character: its run of word characters (or of the other
// ones), within its line.
ByteRange word_at(const EditControl& control, uint32_t index, uint32_t column) {
    const ByteRange character = bytes_at(control, index, column);
    if (index >= control.lines.size()) return character;
    const Line& line = control.lines[index];
    const text::DecodedText decoded = control.codec.decode(line_bytes(control.text, line));
    const uint32_t at = platform::cluster_at_column(decoded, TAB_WIDTH, column);
    if (at >= decoded.clusters.size()) return character;
    const bool word = platform::is_word_cluster(decoded, decoded.clusters[at]);
    uint32_t first = at;
    uint32_t last = at;
    while (first > 0 && platform::is_word_cluster(decoded, decoded.clusters[first - 1]) == word)
        --first;
    while (last + 1 < decoded.clusters.size() &&
           platform::is_word_cluster(decoded, decoded.clusters[last + 1]) == word)
        ++last;
    const text::TextCluster& end = decoded.clusters[last];
    return {line.offset + decoded.clusters[first].byte_offset,
            line.offset + end.byte_offset + end.byte_length};
}

ByteRange line_at(const EditControl& control, uint32_t index) {
    const auto size = static_cast<uint32_t>(control.text.size());
    if (index >= control.lines.size()) return {size, size};
    return {control.lines[index].offset, line_end_offset(control, index)};
}

// The bytes of the unit being dragged over at the text cell `row`, `column`
// (counted from the view's top left).
ByteRange unit_at(const EditControl& control, uint32_t row, uint32_t column) {
    const uint32_t index = control.top_line + row;
    const uint32_t text_column = control.first_column + column;
    switch (control.drag) {
        case EditControl::Drag::WORDS: return word_at(control, index, text_column);
        case EditControl::Drag::LINES: return line_at(control, index);
        default: return bytes_at(control, index, text_column);
    }
}

void set_selection(WindowHandle window, EditControl& control, ByteRange range) {
    if (range.first == control.selection_first && range.end == control.selection_end) return;
    control.selection_first = range.first;
    control.selection_end = range.end;
    invalidate_window(window);
}

// The selection from the unit first pressed on to the one at the point,
// either way.
void extend_selection(WindowHandle window, EditControl& control, uint32_t row, uint32_t column) {
    const ByteRange here = unit_at(control, row, column);
    set_selection(
        window, control,
        {std::min(control.anchor_first, here.first), std::max(control.anchor_end, here.end)});
}

// The view's first line or column for a thumb that starts `cell` cells into
// its track: the track's start is the first, its end the last.
uint32_t position_for_thumb(const platform::ScrollBarLayout& bar, int64_t cell, uint32_t last) {
    const uint32_t room = bar.track - std::min(bar.track, bar.thumb.size);
    if (room == 0) return 0;
    const int64_t start = std::clamp<int64_t>(cell, 0, room);
    return static_cast<uint32_t>((static_cast<uint64_t>(start) * last + room / 2) / room);
}

// A press on a bar, at `cell` cells from its start (top or left): an arrow
// moves one step, the track a page, the thumb is grabbed. `vertical` names
// the bar.
void press_bar(WindowHandle window, EditControl& control, const Layout& layout, bool vertical,
               uint32_t cell) {
    const uint32_t length = vertical ? layout.text_rows : layout.text_columns;
    const uint32_t total = vertical ? static_cast<uint32_t>(control.lines.size()) : control.longest;
    const uint32_t position = vertical ? control.top_line : control.first_column;
    const platform::ScrollBarLayout bar =
        platform::scroll_bar_layout(length, total, length, position);
    const uint32_t back = vertical ? VIRTUAL_KEY_UP : VIRTUAL_KEY_LEFT;
    const uint32_t forward = vertical ? VIRTUAL_KEY_DOWN : VIRTUAL_KEY_RIGHT;
    if (bar.arrows && cell == 0) {
        scroll(window, control, back);
        return;
    }
    if (bar.arrows && cell + 1 == length) {
        scroll(window, control, forward);
        return;
    }
    const uint32_t in_track = cell - bar.track_start;
    if (in_track < bar.thumb.start || in_track >= bar.thumb.start + bar.thumb.size) {
        const bool before = in_track < bar.thumb.start;
        if (vertical) {
            scroll(window, control, before ? VIRTUAL_KEY_PAGE_UP : VIRTUAL_KEY_PAGE_DOWN);
        } else {
            // A page sideways: the text's width.
            const uint32_t page = std::max<uint32_t>(layout.text_columns, 1);
            const uint32_t column = control.first_column;
            control.first_column = before ? column - std::min(column, page) : column + page;
            keep_view_valid(control, layout);
            invalidate_window(window);
        }
        return;
    }
    control.drag =
        vertical ? EditControl::Drag::VERTICAL_THUMB : EditControl::Drag::HORIZONTAL_THUMB;
    control.thumb_grab = in_track - bar.thumb.start;
}

void drag_thumb(WindowHandle window, EditControl& control, const Layout& layout, int32_t cell) {
    const bool vertical = control.drag == EditControl::Drag::VERTICAL_THUMB;
    const uint32_t length = vertical ? layout.text_rows : layout.text_columns;
    const uint32_t total = vertical ? static_cast<uint32_t>(control.lines.size()) : control.longest;
    uint32_t& position = vertical ? control.top_line : control.first_column;
    const platform::ScrollBarLayout bar =
        platform::scroll_bar_layout(length, total, length, position);
    const uint32_t last =
        vertical ? max_top_line(control, layout) : max_first_column(control, layout);
    const uint32_t moved = position_for_thumb(
        bar, static_cast<int64_t>(cell) - bar.track_start - control.thumb_grab, last);
    if (moved != position) {
        position = moved;
        invalidate_window(window);
    }
}

MessageResult button_down(WindowHandle window, EditControl& control, MessageParam point,
                          MessageParam flags) {
    const Layout layout = layout_of(window);
    const int32_t x = MOUSE_POINT_X(point);
    const int32_t y = MOUSE_POINT_Y(point);
    const int32_t row = layout.height - 1 - y;  // from the top
    control.drag = EditControl::Drag::NONE;
    if (x < 0 || row < 0 || x >= layout.width || row >= layout.height) return 0;
    const auto column = static_cast<uint32_t>(x);
    const auto text_row = static_cast<uint32_t>(row);
    if (layout.vertical_bar && x == layout.width - 1) {
        if (text_row < layout.text_rows) press_bar(window, control, layout, true, text_row);
        return 1;
    }
    if (layout.horizontal_bar && y == 0) {
        if (column < layout.text_columns) press_bar(window, control, layout, false, column);
        return 1;
    }
    const uint32_t clicks = static_cast<uint32_t>(flags & 0xFFu);
    control.drag = clicks >= 3   ? EditControl::Drag::LINES
                   : clicks == 2 ? EditControl::Drag::WORDS
                                 : EditControl::Drag::CHARACTERS;
    control.anchor_x = x;
    control.anchor_y = y;
    control.moved = false;
    const ByteRange pressed = unit_at(control, text_row, column);
    if ((flags & MOUSE_SHIFT) != 0 && control.selection_first < control.selection_end) {
        // Shift: the selection grows to the point from its far end.
        const bool after = pressed.first >= control.selection_first;
        control.anchor_first = after ? control.selection_first : control.selection_end;
        control.anchor_end = control.anchor_first;
        control.moved = true;
        extend_selection(window, control, text_row, column);
        return 1;
    }
    control.anchor_first = pressed.first;
    control.anchor_end = pressed.end;
    // A single click only places the start; a word or a line is selected at once.
    set_selection(window, control,
                  control.drag == EditControl::Drag::CHARACTERS
                      ? ByteRange{pressed.first, pressed.first}
                      : pressed);
    return 1;
}

// `follow`: past the text's top or bottom the view moves a line (a move,
// not the release).
MessageResult mouse_move(WindowHandle window, EditControl& control, MessageParam point,
                         MessageParam flags, bool follow = true) {
    if ((flags & MOUSE_BUTTON_HELD) == 0 || control.drag == EditControl::Drag::NONE) return 0;
    const Layout layout = layout_of(window);
    const int32_t x = MOUSE_POINT_X(point);
    const int32_t y = MOUSE_POINT_Y(point);
    int32_t row = layout.height - 1 - y;
    if (control.drag == EditControl::Drag::VERTICAL_THUMB) {
        drag_thumb(window, control, layout, row);
        return 1;
    }
    if (control.drag == EditControl::Drag::HORIZONTAL_THUMB) {
        drag_thumb(window, control, layout, x);
        return 1;
    }
    // A character drag selects once the pointer has left the cell pressed on.
    if (!control.moved && x == control.anchor_x && y == control.anchor_y) return 1;
    control.moved = true;
    if (layout.text_rows == 0 || layout.text_columns == 0) return 1;
    // Above or below the text: the view follows a line at a time.
    if (row < 0) {
        if (follow) scroll(window, control, VIRTUAL_KEY_UP);
        row = 0;
    } else if (row >= static_cast<int32_t>(layout.text_rows)) {
        if (follow) scroll(window, control, VIRTUAL_KEY_DOWN);
        row = static_cast<int32_t>(layout.text_rows) - 1;
    }
    const int32_t column = std::clamp<int32_t>(x, 0, static_cast<int32_t>(layout.text_columns) - 1);
    extend_selection(window, control, static_cast<uint32_t>(row), static_cast<uint32_t>(column));
    return 1;
}

MessageResult wheel(WindowHandle window, EditControl& control, MessageParam notches) {
    const auto down = static_cast<int16_t>(static_cast<uint16_t>(notches & 0xFFFFu));
    const auto right = static_cast<int16_t>(static_cast<uint16_t>((notches >> 16) & 0xFFFFu));
    const auto repeat = [&](int32_t count, uint32_t forward, uint32_t back) {
        const uint32_t steps = static_cast<uint32_t>(count < 0 ? -count : count) * WHEEL_STEP;
        for (uint32_t i = 0; i < steps; ++i) scroll(window, control, count > 0 ? forward : back);
    };
    repeat(down, VIRTUAL_KEY_DOWN, VIRTUAL_KEY_UP);
    repeat(right, VIRTUAL_KEY_RIGHT, VIRTUAL_KEY_LEFT);
    return 1;
}

int32_t colour_of(MessageParam param) {
    return static_cast<int32_t>(static_cast<uint32_t>(param & 0xFFFFFFFFu));
}

MessageResult handle(WindowHandle window, uint32_t message, MessageParam param1,
                     MessageParam param2) {
    const uint32_t number = message & 0xFFFFu;
    if (number == WN_CREATE) {
        controls()[window] = std::make_unique<EditControl>();
        return 0;
    }
    EditControl* control = find_control(window);
    if (control == nullptr) {
        return default_window_procedure(window, number, param1, param2);
    }
    switch (number) {
        case WN_DESTROY: controls().erase(window); return 0;
        case WN_PAINT: paint(window, *control); return 0;
        case WN_SIZE:
            keep_view_valid(*control, layout_of(window));
            invalidate_window(window);
            return 0;
        case WN_SETFOCUS:
            control->focused = (param1 & 0xFFFFu) != 0;
            invalidate_window(window);
            return 0;
        case WN_KEY:
            if (scroll(window, *control, static_cast<uint32_t>(param1))) {
                return 1;
            }
            break;
        case WN_BUTTON_DOWN: return button_down(window, *control, param1, param2);
        case WN_MOUSE_MOVE: return mouse_move(window, *control, param1, param2);
        case WN_BUTTON_UP:
            // Released elsewhere: the last move (a terminal reports no
            // others).
            mouse_move(window, *control, param1, MOUSE_BUTTON_HELD, false);
            control->drag = EditControl::Drag::NONE;
            return 1;
        case WN_WHEEL: return wheel(window, *control, param2);
        case ED_SET_TEXT_COLOR:
            control->text_color = colour_of(param1);
            invalidate_window(window);
            return 1;
        case ED_SET_BACK_COLOR:
            control->back_color = colour_of(param1);
            invalidate_window(window);
            return 1;
        case ED_RESET_UNDO: control->undo_reset = true; return 1;
        case ED_SET_TRANSFER_BUFFER:
            // Remembered, not copied: the owner keeps the bytes until the import.
            control->transfer = reinterpret_cast<const char*>(param1);
            control->transfer_size = control->transfer != nullptr ? param2 : 0;
            return 1;
        case ED_IMPORT: return import(window, *control, param1, param2);
        case ED_FIND: return find(*control, param1, param2);
        case ED_SET_SELECTION: return select(window, *control, param1, param2);
        case ED_SET_HIGHLIGHTS: return set_highlights(window, *control, param1, param2);
        case ED_SET_CHANGED:
            control->changed = (param1 & 0xFFFFFFFFu) != 0;
            invalidate_window(window);
            return 1;
        default: break;
    }
    return default_window_procedure(window, number, param1, param2);
}

}  // namespace

extern "C" MessageResult edit_control_procedure(WindowHandle window, uint32_t message,
                                                MessageParam param1, MessageParam param2) {
    // Nothing may leave the procedure as an exception; a control that cannot
    // get its memory fails its creation, and any other message does nothing.
    try {
        return handle(window, message, param1, param2);
    } catch (const std::bad_alloc&) {
        return (message & 0xFFFFu) == WN_CREATE ? 1 : 0;
    }
}

extern "C" void reset_edit_controls(void) { controls().clear(); }

extern "C" PLATFORM_API uint32_t errtxt_edit_query_text(WindowHandle editor, const char** bytes,
                                                        uint32_t* length) {
    const EditControl* control = find_control(editor);
    if (control == nullptr) {
        return 0;
    }
    if (bytes != nullptr) {
        *bytes = control->text.data();
    }
    if (length != nullptr) {
        *length = static_cast<uint32_t>(control->text.size());
    }
    return 1;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_line_count(WindowHandle editor) {
    const EditControl* control = find_control(editor);
    return control != nullptr ? static_cast<uint32_t>(control->lines.size()) : 0;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_line(WindowHandle editor, uint32_t index,
                                                        const char** bytes, uint32_t* length) {
    const EditControl* control = find_control(editor);
    if (control == nullptr || index >= control->lines.size()) {
        return 0;
    }
    const Line& line = control->lines[index];
    if (bytes != nullptr) {
        *bytes = control->text.data() + line.offset;
    }
    if (length != nullptr) {
        *length = line.length;
    }
    return 1;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_changed(WindowHandle editor) {
    const EditControl* control = find_control(editor);
    return control != nullptr && control->changed ? 1 : 0;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_colors(WindowHandle editor, int32_t* text,
                                                          int32_t* background) {
    const EditControl* control = find_control(editor);
    if (control == nullptr) {
        return 0;
    }
    if (text != nullptr) {
        *text = control->text_color;
    }
    if (background != nullptr) {
        *background = control->back_color;
    }
    return 1;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_view(WindowHandle editor, uint32_t* top_line,
                                                        uint32_t* first_column) {
    const EditControl* control = find_control(editor);
    if (control == nullptr) {
        return 0;
    }
    if (top_line != nullptr) {
        *top_line = control->top_line;
    }
    if (first_column != nullptr) {
        *first_column = control->first_column;
    }
    return 1;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_undo_reset(WindowHandle editor) {
    const EditControl* control = find_control(editor);
    return control != nullptr && control->undo_reset ? 1 : 0;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_page(WindowHandle editor, uint32_t* rows,
                                                        uint32_t* columns) {
    if (find_control(editor) == nullptr) {
        return 0;
    }
    const Layout layout = layout_of(editor);
    if (rows != nullptr) {
        *rows = layout.text_rows;
    }
    if (columns != nullptr) {
        *columns = layout.text_columns;
    }
    return 1;
}

extern "C" PLATFORM_API const char* errtxt_edit_query_encoding(WindowHandle editor) {
    const EditControl* control = find_control(editor);
    return control != nullptr ? control->codec.name().c_str() : nullptr;
}

extern "C" PLATFORM_API uint32_t errtxt_edit_query_selection(WindowHandle editor, uint32_t* first,
                                                             uint32_t* end) {
    const EditControl* control = find_control(editor);
    if (control == nullptr) {
        return 0;
    }
    if (first != nullptr) {
        *first = control->selection_first;
    }
    if (end != nullptr) {
        *end = control->selection_end;
    }
    return 1;
}
