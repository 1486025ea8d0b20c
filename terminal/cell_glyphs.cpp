#include "terminal/cell_glyphs.h"

// After the platform's headers: both name colours COLOR_BLACK and
// COLOR_WHITE, and from here on the terminal library's are meant.
#include <curses.h>

short terminal_colour(int index) {
    switch (index) {
        case -1: return COLOR_BLACK;
        case -2: return COLOR_WHITE;
        case -20: return COLOR_CYAN;
        default: return index >= 0 && index <= 7 ? static_cast<short>(index) : -1;
    }
}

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
