// Writing bytes where a person or a script meets them: the one way the
// program, the trace and the author tools print a key, a path, a text or a
// number in hex. Hex digits are upper-case everywhere (\x1A, 0x0001001A).
// Nothing a file, an argument or a module holds reaches the terminal as a
// control: no C0 byte, no DEL, no ESC, no C1 byte (0x80 to 0x9F) and no C1
// character (U+0080 to U+009F).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The characters that reorder the text around them on a display (the
// Unicode property Bidi_Control): the letter mark U+061C, the marks U+200E
// and U+200F, the embeddings and overrides U+202A to U+202E and the isolates
// U+2066 to U+2069. A line that holds one can show its bytes in another
// order than they are.
bool is_bidi_control(char32_t code_point);

// Characters a terminal shows as nothing, though their bytes are there:
// the C1 controls U+0080 to U+009F, every bidi control (is_bidi_control),
// and the format characters U+200B to U+200F, U+2028 to U+202E, U+2060 to
// U+2064 and U+FEFF (the byte order mark).
bool is_invisible_character(char32_t code_point);

// For messages and the table, so that every byte can be seen: control
// bytes (below 0x20, and 0x7F) as \xHH (upper-case hex), a backslash as
// \\, valid UTF-8 sequences as they are, except those of invisible
// characters, whose bytes are written as \xHH each; every other byte of
// 0x80 or more (not part of valid UTF-8) as \xHH as well.
std::string printable_text(std::string_view bytes);

// A key as a message names it, before its bytes are made printable: whole
// when it has at most 40 bytes, else its first 32 and "...", so that a key
// of 100,000 bytes does not fill the screen. The cut check makes in its
// quoted keys; the message tells the length beside it.
std::string cut_key(std::string_view key);

// The contents of a JSON string, without its quotes: '"' and '\' escaped,
// control bytes (below 0x20, and 0x7F) as \u00XX (upper-case hex), valid
// UTF-8 sequences as they are, except those of invisible characters, which
// are written as \uXXXX of the character. A byte of 0x80 or more that does
// not begin a valid UTF-8 sequence (overlong forms, surrogates and code
// points beyond U+10FFFF are not valid) is written as \u00XX of the byte,
// that is, read as Latin-1.
std::string json_string_text(std::string_view bytes);

// A number as "0x" and upper-case hex digits, at least `min_digits` of them.
std::string hex_number(std::uint64_t value, int min_digits = 1);

// The bytes as UTF-8 text: valid sequences as they are, each byte that is
// not part of one as U+FFFD (whether there is any: is_valid_utf8,
// text/utf8_validation.h). For JSON, where a string must be text; the
// bytes themselves go beside it, by hex_bytes().
std::string utf8_with_replacements(std::string_view bytes);

// Every byte as two upper-case hex digits: "\xff1" gives "FF31".
std::string hex_bytes(std::string_view bytes);

}  // namespace text
