#include "session/help_screen.h"

#include <algorithm>

namespace {

// Each line at most 78 columns, so that it fits an 80-column terminal with
// its border; narrower displays wrap it.
const char* const HELP_TEXT[] = {
    "errtxt view: keys, as in less",
    "",
    "Moving (N: a count typed before the key)",
    "  j  e  Down  Enter  Ctrl-N  Ctrl-E   a line down (N lines)",
    "  k  y  Up  Ctrl-P  Ctrl-Y            a line up (N lines)",
    "  f  Space  PgDn  Ctrl-F  Ctrl-V      a page down (N lines)",
    "  b  PgUp  Ctrl-B                     a page up (N lines)",
    "  d  Ctrl-D                           half a page down (N: from now on)",
    "  u  Ctrl-U                           half a page up (N: from now on)",
    "  g  <  Home                          the first line (N g: line N)",
    "  G  >  End                           the last page (N G: line N)",
    "  N%  Np                              the line N percent into the text",
    "  Left  Right                         a column sideways",
    "  mouse wheel                         three lines (a window: Shift, sideways)",
    "",
    "The mouse (where the terminal reports it)",
    "  drag, double click, triple click    select characters, a word, a line",
    "  y  Ctrl-C                           copy the selection made with the",
    "                                      mouse to the clipboard (else as below)",
    "",
    "Searching (the text as it is drawn, whole characters)",
    "  /pattern  ?pattern                  forward, backward",
    "  /  ?  then Enter                    again with the last pattern",
    "  n  N                                the next match, the one before",
    "  -i                                  ignore case unless the pattern has",
    "                                      capitals (again: case counts)",
    "  -I                                  ignore case always (again: case counts)",
    "  In the prompt: Backspace, Ctrl-U erases it, Up and Down go through",
    "  the patterns before, Esc cancels.",
    "",
    "Other keys",
    "  =  Ctrl-G                           where you are: lines, column, bytes",
    "  Ctrl-L  Ctrl-R  r                   draw the screen again",
    "  h  H                                this help",
    "  q  Q  Esc  Ctrl-C                   close",
};

// Where the text of a wrapped line goes on: under its description when that
// leaves room enough, else a little indented.
constexpr std::uint32_t CONTINUATION_INDENT = 4;
constexpr std::uint32_t DESCRIPTION_ROOM = 16;

std::size_t continuation_indent(const std::string& line, std::uint32_t columns) {
    const std::size_t gap = line.find("   ", 2);
    const std::size_t description =
        gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
    if (description != std::string::npos && description + DESCRIPTION_ROOM <= columns)
        return description;
    return CONTINUATION_INDENT;
}

void wrap(const std::string& line, std::uint32_t columns, std::vector<std::string>& out) {
    if (line.size() <= columns || columns <= CONTINUATION_INDENT) {
        out.push_back(line.substr(0, columns));
        return;
    }
    const std::size_t continued = continuation_indent(line, columns);
    std::string rest = line;
    std::string indent;
    while (indent.size() + rest.size() > columns) {
        const std::size_t room = columns - indent.size();
        // The last blank that leaves the piece within the room, else a hard cut.
        std::size_t cut = rest.rfind(' ', room);
        if (cut == std::string::npos || cut == 0) cut = room;
        out.push_back(indent + rest.substr(0, cut));
        const std::size_t next = rest.find_first_not_of(' ', cut);
        rest = next == std::string::npos ? "" : rest.substr(next);
        indent.assign(continued, ' ');
        if (rest.empty()) return;
    }
    out.push_back(indent + rest);
}

}  // namespace

std::vector<std::string> help_lines(std::uint32_t columns) {
    std::vector<std::string> lines;
    for (const char* line : HELP_TEXT) wrap(line, columns, lines);
    return lines;
}

ScreenPicture help_picture(DisplaySize size, const std::vector<std::string>& lines,
                           std::uint32_t top) {
    ScreenPicture picture;
    picture.columns = size.columns;
    picture.rows = size.rows;
    picture.cells.assign(static_cast<std::size_t>(size.columns) * size.rows, PicturedCell{});
    for (PicturedCell& cell : picture.cells) {
        cell.foreground = -1;
        cell.background = -2;
    }
    const std::uint32_t text_rows = size.rows > 0 ? size.rows - 1 : 0;
    for (std::uint32_t row = 0; row < text_rows && top + row < lines.size(); ++row) {
        const std::string& line = lines[top + row];
        for (std::uint32_t column = 0; column < size.columns && column < line.size(); ++column) {
            // The help is ASCII: one character per cell.
            PicturedCell& cell =
                picture.cells[static_cast<std::size_t>(row) * size.columns + column];
            cell.text = std::string(1, line[column]);
            cell.glyphs = std::u32string(1, static_cast<char32_t>(line[column]));
        }
    }
    return picture;
}
