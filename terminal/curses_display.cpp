#include "terminal/curses_display.h"

// After the platform's headers (through curses_display.h): both name colours
// COLOR_BLACK and COLOR_WHITE, and from here on the terminal library's are
// meant; the platform's colour indices are written as numbers below.
#include <curses.h>
#include <langinfo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>

#include "terminal/cell_glyphs.h"
#include "terminal/clipboard_copy.h"
#include "terminal/direct_cells.h"
#include "terminal/terminfo_bytes.h"
#include "text/escape.h"
#include "text/utf8_encoder.h"

namespace {

// A drawing shape in the alternate character set; 0 for text.
chtype shape_character(const PicturedCell& cell) {
    switch (cell.shape) {
        case CellShape::ARROW_UP: return ACS_UARROW;
        case CellShape::ARROW_DOWN: return ACS_DARROW;
        case CellShape::ARROW_LEFT: return ACS_LARROW;
        case CellShape::ARROW_RIGHT: return ACS_RARROW;
        case CellShape::TRACK_VERTICAL:
        case CellShape::TRACK_HORIZONTAL: return ACS_CKBOARD;
        case CellShape::THUMB_VERTICAL:
        case CellShape::THUMB_HORIZONTAL: return ACS_BLOCK;
        case CellShape::BOX_HORIZONTAL: return ACS_HLINE;
        case CellShape::BOX_VERTICAL: return ACS_VLINE;
        case CellShape::BOX_TOP_LEFT: return ACS_ULCORNER;
        case CellShape::BOX_TOP_RIGHT: return ACS_URCORNER;
        case CellShape::BOX_BOTTOM_LEFT: return ACS_LLCORNER;
        case CellShape::BOX_BOTTOM_RIGHT: return ACS_LRCORNER;
        case CellShape::SCROLL_CORNER: return ' ';
        case CellShape::TEXT:
        case CellShape::UNPRINTABLE:
        case CellShape::WIDE_RIGHT: break;
    }
    return 0;
}

// Whether the terminal's encoding (the locale's) has every code point.
bool representable(const std::u32string& glyphs) {
    for (const char32_t c : glyphs) {
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        if (std::wcrtomb(bytes, static_cast<wchar_t>(c), &state) == static_cast<std::size_t>(-1)) {
            return false;
        }
    }
    return true;
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace

CursesDisplay::CursesDisplay(std::FILE* terminal, bool colour)
    : terminal_(terminal),
      colour_(colour),
      unicode_(locale_is_utf8()),
      utf8_(text::TextCodec::open("UTF-8")) {}

DisplaySize CursesDisplay::size() const {
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    return {static_cast<std::uint32_t>(columns < 0 ? 0 : columns),
            static_cast<std::uint32_t>(rows < 0 ? 0 : rows)};
}

short CursesDisplay::colour_pair(int foreground, int background) {
    const std::pair<short, short> colours{terminal_colour(foreground), terminal_colour(background)};
    const auto found = pairs_.find(colours);
    if (found != pairs_.end()) return found->second;
    const auto next = static_cast<short>(pairs_.size() + 1);
    if (next >= COLOR_PAIRS) return 0;
    init_pair(next, colours.first, colours.second);
    pairs_.emplace(colours, next);
    return next;
}

namespace {

// The bottom line's colour indices: beyond the eight terminal colours, so
// the terminal's default colours.
constexpr int DEFAULT_COLOUR = 8;

// A blank in place of a cell the terminal cannot show.
PicturedCell blank_like(const PicturedCell& cell) {
    PicturedCell blank = cell;
    blank.shape = CellShape::TEXT;
    blank.glyphs.assign(1, U' ');
    blank.text.assign(1, ' ');
    blank.wide = false;
    return blank;
}

}  // namespace

std::vector<PicturedCell> CursesDisplay::bottom_cells(std::uint32_t columns,
                                                      std::uint32_t& text_end) const {
    std::vector<PicturedCell> cells(columns);
    for (PicturedCell& cell : cells) {
        cell.foreground = DEFAULT_COLOUR;
        cell.background = DEFAULT_COLOUR;
    }
    // The text is UTF-8; the prompt keeps a cell for the cursor after it.
    const std::uint32_t room = bottom_.prompt && columns > 0 ? columns - 1 : columns;
    const text::DecodedText decoded = utf8_.decode(bottom_.text);
    std::uint32_t column = 0;
    for (const text::TextCluster& cluster : decoded.clusters) {
        if (column + cluster.width > room) break;
        PicturedCell& cell = cells[column];
        cell.glyphs = text::display_code_points(decoded, cluster);
        cell.text = text::to_utf8(cell.glyphs);
        cell.wide = cluster.width == 2;
        cell.reverse = bottom_.message;
        if (cell.wide) {
            cells[column + 1].shape = CellShape::WIDE_RIGHT;
            cells[column + 1].reverse = bottom_.message;
        }
        column += cluster.width;
    }
    text_end = column;
    return cells;
}

void CursesDisplay::show(const ScreenPicture& picture) {
    last_ = picture;
    const DisplaySize room = size();
    bool has_cursor = false;
    int cursor_row = 0;
    int cursor_column = 0;
    // Per row, the first cell that is written directly (room.columns: none).
    std::vector<std::uint32_t> direct_from(room.rows, room.columns);
    const auto draw = [&](std::uint32_t row, std::uint32_t column, const PicturedCell& cell) {
        if (cell.wide && column + 1 >= room.columns) {
            // Its right half would fall off the terminal: a blank instead.
            draw_cell(static_cast<int>(row), static_cast<int>(column), blank_like(cell));
        } else if (unicode_ && !library_draws_whole(cell) && representable(cell.glyphs)) {
            // Blank for the library; the cluster follows after its update.
            const PicturedCell blank = blank_like(cell);
            draw_cell(static_cast<int>(row), static_cast<int>(column), blank);
            if (cell.wide) draw_cell(static_cast<int>(row), static_cast<int>(column) + 1, blank);
            direct_from[row] = std::min(direct_from[row], column);
        } else {
            draw_cell(static_cast<int>(row), static_cast<int>(column), cell);
        }
    };
    erase();
    // The library's idea of the rows written directly is not what the
    // terminal shows: this update writes them whole again. (Not earlier:
    // reading a key updates a touched window at once.)
    for (const std::uint32_t row : direct_rows_) wredrawln(stdscr, static_cast<int>(row), 1);
    direct_rows_.clear();
    // The picture, less its last row: the bottom line stands over it, as
    // wide as the terminal.
    const std::uint32_t bottom_row = room.rows > 0 ? room.rows - 1 : 0;
    for (std::uint32_t row = 0; row < bottom_row && row < picture.rows; ++row) {
        for (std::uint32_t column = 0; column < room.columns && column < picture.columns;
             ++column) {
            const PicturedCell& cell = picture.at(column, row);
            draw(row, column, cell);
            if (cell.cursor && !has_cursor) {
                has_cursor = true;
                cursor_row = static_cast<int>(row);
                cursor_column = static_cast<int>(column);
            }
        }
    }
    ScreenPicture bottom;
    if (room.rows > 0) {
        std::uint32_t text_end = 0;
        bottom.columns = room.columns;
        bottom.rows = 1;
        bottom.cells = bottom_cells(room.columns, text_end);
        for (std::uint32_t column = 0; column < room.columns; ++column)
            draw(bottom_row, column, bottom.cells[column]);
        if (bottom_.prompt) {
            has_cursor = true;
            cursor_row = static_cast<int>(bottom_row);
            cursor_column = static_cast<int>(text_end);
        }
    }
    if (has_cursor) {
        move(cursor_row, cursor_column);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
    write_directly(picture, bottom, direct_from);
}

void CursesDisplay::write_directly(const ScreenPicture& picture, const ScreenPicture& bottom,
                                   const std::vector<std::uint32_t>& direct_from) {
    const DisplaySize room = size();
    DirectCells direct(colour_);
    bool any = false;
    for (std::uint32_t row = 0; row < direct_from.size(); ++row) {
        if (direct_from[row] >= room.columns) continue;
        any = true;
        if (row + 1 < direct_from.size()) {
            direct.write_row(picture, row, direct_from[row], room.columns);
        } else {
            // The terminal's last cell is never written: it could scroll.
            direct.write_row(bottom, 0, direct_from[row], room.columns - 1);
        }
        direct_rows_.push_back(row);
    }
    if (!any) return;
    int row = 0;
    int column = 0;
    getyx(curscr, row, column);
    direct.finish(row, column);
    write_to_terminal(direct.bytes());
}

std::string CursesDisplay::copy_to_clipboard(const std::string& text) {
    const std::optional<std::string> bytes = clipboard_copy_bytes(text);
    if (!bytes) {
        const char* term = std::getenv("TERM");
        return "The terminal (TERM=" + text::printable_text(term == nullptr ? "" : term) +
               ") is not known to take a copy: its terminfo has no Ms";
    }
    write_to_terminal(*bytes);
    return "";
}

void CursesDisplay::write_to_terminal(const std::string& bytes) {
    if (terminal_ == nullptr || bytes.empty()) return;
    std::fwrite(bytes.data(), 1, bytes.size(), terminal_);
    std::fflush(terminal_);
}

void CursesDisplay::draw_cell(int row, int column, const PicturedCell& cell) {
    // The bottom right cell of the terminal may scroll it; ncurses reports
    // that as an error, which does not matter here.
    // The current match is the selection (reverse); every other match of the
    // search is drawn bold and underlined.
    const attr_t attributes = cell.reverse ? A_REVERSE
                              : cell.match ? A_UNDERLINE | A_BOLD
                                           : A_NORMAL;
    const short pair = colour_ ? colour_pair(cell.foreground, cell.background) : 0;
    if (cell.shape == CellShape::WIDE_RIGHT) {
        return;  // the wide character to its left covers this cell
    }
    if (!unicode_) {
        if (const chtype line = shape_character(cell)) {
            mvaddch(row, column, line | attributes | COLOR_PAIR(pair));
            return;
        }
    }
    std::wstring characters;
    if (const wchar_t line = unicode_ ? shape_unicode(cell) : 0) {
        characters.push_back(line);
    } else if (cell.shape == CellShape::TEXT && representable(cell.glyphs) &&
               library_draws_whole(cell)) {
        for (const char32_t c : cell.glyphs) characters.push_back(static_cast<wchar_t>(c));
    } else {
        characters = L"?";
        if (cell.wide) {
            // Both cells of a wide character the terminal cannot show.
            cchar_t first{};
            setcchar(&first, L"?", attributes, pair, nullptr);
            mvadd_wch(row, column + 1, &first);
        }
    }
    cchar_t drawn{};
    setcchar(&drawn, characters.c_str(), attributes, pair, nullptr);
    mvadd_wch(row, column, &drawn);
}

void CursesDisplay::redraw() {
    clearok(curscr, TRUE);
    show(last_);
}

void CursesDisplay::bell() {
    // The terminal's own bell, as ncurses' beep() would ring it, sent as the
    // capability directly on the terminal's stream (the module's tone reaches
    // the bell through the presenter).
    std::string bytes;
    append_capability(bytes, "bel");
    if (bytes.empty() || terminal_ == nullptr) {
        flash();
        return;
    }
    write_to_terminal(bytes);
}
