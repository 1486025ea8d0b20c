// The terminal's own sequences (terminfo) as bytes, for what is written to
// the terminal beside the terminal library. The library must have set up
// the terminal (newterm) before. A capability the terminal lacks adds
// nothing.
#pragma once

#include <string>

// Appends capability `name` (sgr0, rev, op, bel ...), its padding applied.
void append_capability(std::string& out, const char* name);

// Appends the move of the cursor to (`row`, `column`), counted from 0 (cup).
void append_cursor_move(std::string& out, int row, int column);

// Appends capability `name` (setaf, setab) with its one parameter.
void append_with_parameter(std::string& out, const char* name, int parameter);
