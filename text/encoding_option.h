// The encoding a command is asked to use: its --encoding option, else the
// ERRTXT_ENCODING environment variable, else auto. One rule for every
// command that decodes text (show, view, check, list).
#pragma once

#include <string>

namespace text {

// The environment variable that names the encoding when no option does.
inline constexpr char ENCODING_VARIABLE[] = "ERRTXT_ENCODING";

// The encoding asked for: `option` when not empty, else ERRTXT_ENCODING when
// set and not empty, else "auto"; spelt as the decoder names it ("UTF-8" for
// "utf8", "CP437" for "cp437", "auto"). Answers false, with `message` saying
// so, when no decoder knows the name.
bool choose_encoding(const std::string& option, std::string& name, std::string& message);

}  // namespace text
