// Writing a file's bytes where a reader or a script meets them.
#pragma once

#include <string>
#include <string_view>

// For messages and the table: control bytes (below 0x20, and 0x7F) as \xHH,
// a backslash as \\; every other byte as it is.
std::string printable_text(std::string_view bytes);

// The contents of a JSON string, without its quotes: '"' and '\' escaped,
// control bytes (below 0x20, and 0x7F) as \u00XX (upper-case hex), valid UTF-8 sequences as
// they are. A byte of 0x80 or more that does not begin a valid UTF-8
// sequence (overlong forms, surrogates and code points beyond U+10FFFF are
// not valid) is written as \u00XX of the byte, that is, read as Latin-1.
std::string json_string_text(std::string_view bytes);
