#include "terminal/curses_display.h"

// After the platform's headers (through curses_display.h): both name colours
// COLOR_BLACK and COLOR_WHITE, and from here on the terminal library's are
// meant; the platform's colour indices are written as numbers below.
#include <curses.h>
#include <langinfo.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

#include <algorithm>

namespace {

// The terminal colour of a colour index: -1 black, -2 white, -20 the window
// background; indices 0 to 7 are the terminal's own colours; anything else
// is the terminal's default (-1 for ncurses).
short terminal_colour(int index) {
    switch (index) {
        case -1: return COLOR_BLACK;
        case -2: return COLOR_WHITE;
        case -20: return COLOR_CYAN;
        default: return index >= 0 && index <= 7 ? static_cast<short>(index) : -1;
    }
}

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

// A drawing shape as a Unicode line character; 0 for text.
wchar_t shape_unicode(const PicturedCell& cell) {
    switch (cell.shape) {
        case CellShape::ARROW_UP: return L'\u2191';
        case CellShape::ARROW_DOWN: return L'\u2193';
        case CellShape::ARROW_LEFT: return L'\u2190';
        case CellShape::ARROW_RIGHT: return L'\u2192';
        case CellShape::TRACK_VERTICAL:
        case CellShape::TRACK_HORIZONTAL: return L'\u2591';
        case CellShape::THUMB_VERTICAL:
        case CellShape::THUMB_HORIZONTAL: return L'\u2588';
        case CellShape::BOX_HORIZONTAL: return L'\u2500';
        case CellShape::BOX_VERTICAL: return L'\u2502';
        case CellShape::BOX_TOP_LEFT: return L'\u250c';
        case CellShape::BOX_TOP_RIGHT: return L'\u2510';
        case CellShape::BOX_BOTTOM_LEFT: return L'\u2514';
        case CellShape::BOX_BOTTOM_RIGHT: return L'\u2518';
        case CellShape::SCROLL_CORNER: return L' ';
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

CursesDisplay::CursesDisplay(bool colour) : colour_(colour), unicode_(locale_is_utf8()) {}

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

void CursesDisplay::show(const ScreenPicture& picture) {
    last_ = picture;
    const DisplaySize room = size();
    bool has_cursor = false;
    int cursor_row = 0;
    int cursor_column = 0;
    erase();
    for (std::uint32_t row = 0; row < room.rows && row < picture.rows; ++row) {
        for (std::uint32_t column = 0; column < room.columns && column < picture.columns;
             ++column) {
            const PicturedCell& cell = picture.at(column, row);
            if (cell.wide && column + 1 >= room.columns) {
                // Its right half would fall off the terminal: a blank instead.
                PicturedCell blank = cell;
                blank.shape = CellShape::TEXT;
                blank.glyphs.assign(1, U' ');
                blank.wide = false;
                draw_cell(static_cast<int>(row), static_cast<int>(column), blank);
            } else {
                draw_cell(static_cast<int>(row), static_cast<int>(column), cell);
            }
            if (cell.cursor && !has_cursor) {
                has_cursor = true;
                cursor_row = static_cast<int>(row);
                cursor_column = static_cast<int>(column);
            }
        }
    }
    if (room.rows > 0) {
        // The bottom line over the picture's last row, as wide as the terminal.
        const int row = static_cast<int>(room.rows) - 1;
        move(row, 0);
        clrtoeol();
        const int width = static_cast<int>(room.columns);
        const int shown =
            std::min(width - (bottom_.prompt ? 1 : 0), static_cast<int>(bottom_.text.size()));
        if (bottom_.message) attron(A_REVERSE);
        if (shown > 0) addnstr(bottom_.text.data(), shown);
        if (bottom_.message) attroff(A_REVERSE);
        if (bottom_.prompt) {
            has_cursor = true;
            cursor_row = row;
            cursor_column = std::max(0, shown);
        }
    }
    if (has_cursor) {
        move(cursor_row, cursor_column);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
}

void CursesDisplay::draw_cell(int row, int column, const PicturedCell& cell) {
    // The bottom right cell of the terminal may scroll it; ncurses reports
    // that as an error, which does not matter here.
    const attr_t attributes = cell.reverse ? A_REVERSE : A_NORMAL;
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
    } else if (cell.shape == CellShape::TEXT && representable(cell.glyphs)) {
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
    // A cell holds a base and at most CCHARW_MAX - 1 marks in ncurses.
    if (characters.size() > CCHARW_MAX) characters.resize(CCHARW_MAX);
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
    // capability directly (the module's tone reaches the bell through the
    // presenter).
    const char* bell = tigetstr("bel");
    if (bell != nullptr && bell != reinterpret_cast<char*>(-1)) {
        putp(bell);
        refresh();
    } else {
        flash();
    }
}
