// The program's messages on standard error.
#pragma once

#include <string_view>

// Writes "errtxt: ", the text and a line end to standard error. The text's
// bytes go through printable_text (text/escape.h): keys, paths, a
// module's reasons and the argument parser's words reach the terminal as
// characters to read, never as controls.
void print_message(std::string_view text);
