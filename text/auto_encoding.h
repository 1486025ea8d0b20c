// The one rule by which the encoding auto reads a text: every command and
// display that decodes under auto (show, view, check, list, the edit
// control) asks it of the text a viewport holds, never of a whole file, so
// that one entry's bytes do not decide how another entry is drawn.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

// What a text holds beyond ASCII, read as UTF-8: its well-formed sequences
// of two to four bytes, and its ill-formed pieces (each maximal subpart of
// an ill-formed sequence, as decode_utf8 replaces them).
struct Utf8Census {
    std::size_t sequences = 0;
    std::size_t ill_formed = 0;
};

// Counts the sequences and ill-formed pieces of `bytes`.
Utf8Census take_utf8_census(std::string_view bytes);

// Whether auto reads a text of this census as UTF-8: when nothing in it is
// ill-formed, or when its UTF-8 sequences outnumber its ill-formed pieces (a
// slip among UTF-8 text, whose bad bytes then show as U+FFFD). Otherwise
// (high bytes of which few or none form UTF-8) the text is CP437.
bool auto_reads_as_utf8(const Utf8Census& census);

// auto_reads_as_utf8(take_utf8_census(bytes)).
bool auto_reads_as_utf8(std::string_view bytes);

}  // namespace text
