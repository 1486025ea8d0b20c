// The entry lookup: turns a key and an open text stream of the error text
// file into the entry text that a viewport shows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lookup/text_stream.h"

inline constexpr std::size_t ENTRY_KEY_SIZE = 16;  // a key of at most 15 bytes and its NUL
inline constexpr std::size_t MAX_KEY_LENGTH = ENTRY_KEY_SIZE - 1;
inline constexpr std::size_t LINE_BUFFER_SIZE = 219;
inline constexpr std::size_t TEXT_BUFFER_SIZE = 5000;

inline constexpr std::size_t SEARCH_READ_LIMIT =
    219;                                             // pieces of at most 218 bytes while searching
inline constexpr std::size_t BODY_READ_LIMIT = 217;  // pieces of at most 216 bytes in the body
inline constexpr std::int32_t TEXT_FILL_LIMIT =
    4781;  // a body piece is appended only up to this length
inline constexpr std::int32_t MAX_TEXT_LENGTH = 4997;  // TEXT_FILL_LIMIT + 216

inline constexpr char ENTRY_SEPARATOR[] = "---------";  // nine hyphens open a separator line
inline constexpr std::size_t ENTRY_SEPARATOR_LENGTH = sizeof ENTRY_SEPARATOR - 1;

using LineBuffer = char[LINE_BUFFER_SIZE];
using TextBuffer = char[TEXT_BUFFER_SIZE];

// Searches `errorFile`, positioned at its start, for the first line piece
// that begins with `entryKey` (an empty key matches the first piece), then
// collects that piece and the body pieces after it, up to a separator line,
// the end of the file or the size limit, into `textBuffer`.
//
// Returns true when the key was found: `textBuffer` holds `textLength` bytes
// of entry text (at most MAX_TEXT_LENGTH) followed by zeros. Returns false
// when it was not: `textLength` is 0 and `textBuffer` all zero. A read failure
// of the stream ends the search and the body as the end of the file does.
// `lineBuffer` is overwritten either way; the stream is only read. Never
// allocates; `entryKey` must hold at most MAX_KEY_LENGTH bytes before its NUL.
bool lookup_entry(const char* entryKey, TextStream& errorFile, LineBuffer& lineBuffer,
                  TextBuffer& textBuffer, std::int32_t& textLength);
