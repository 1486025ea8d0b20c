// An entry's text as a person reads it on a terminal, where a byte of the
// file must never act on the terminal itself: every control shown as
// characters, the way a pager shows a file's controls unless asked to pass
// them on.
#pragma once

#include <string>
#include <string_view>

#include "text/text_codec.h"

namespace text {

// The characters of `line` (a line without its line end) decoded with
// `codec`, which must not be auto (TextCodec::resolved_for gives one).
// With `visible`, nothing of it can steer a terminal:
//   TAB                            stays a TAB;
//   ESC                            "ESC";
//   other C0 controls and DEL      "^" and the control's letter: ^@, ^A, ^M, ^[ ... ^_, ^?;
//   C1 controls, bidi controls     "<U+" four hex digits ">": <U+009B>, <U+202E>;
//   each byte that does not decode "<" two hex digits ">": <FF>.
// Without it every character stays as decoded and each undecodable piece
// is U+FFFD.
std::u32string line_characters(std::string_view line, const TextCodec& codec, bool visible);

}  // namespace text
