// The encoding a command is asked to use: its --encoding option, else the
// ERRTXT_ENCODING environment variable, else auto. One rule for every
// command that decodes text (show, view, check, list).
#pragma once

#include <string>

#include "text/text_codec.h"

namespace text {

// The environment variable that names the encoding when no option does.
inline constexpr char ENCODING_VARIABLE[] = "ERRTXT_ENCODING";

// The encoding asked for: `option` when not empty, else ERRTXT_ENCODING when
// set and not empty, else "auto"; spelt as the decoder names it ("UTF-8" for
// "utf8", "CP437" for "cp437", "auto"). Answers false, with `message` saying
// so, when no decoder knows the name, or when it is one that
// keeps_ascii_bytes refuses.
bool choose_encoding(const std::string& option, std::string& name, std::string& message);

// Whether a text in `codec` keeps ASCII as the lookup needs it: the bytes
// LF, space and 0x21 to 0x7E each one character of its own, and LF, space,
// digits and letters those very characters. The lookup finds keys and line
// ends as such bytes, so in an encoding without them (UTF-16, UTF-32,
// UCS-2, EBCDIC code pages) it can never find an entry.
bool keeps_ascii_bytes(const TextCodec& codec);

}  // namespace text
