// Which encoding the help viewer host draws an error text file with: the
// --encoding option, else the ERRTXT_ENCODING environment variable, else
// auto; and for auto, what the file the module will read turns out to be.
#pragma once

#include <string>

// The environment variable that names the encoding when no option does.
inline constexpr char ENCODING_VARIABLE[] = "ERRTXT_ENCODING";

// The encoding asked for: `option` when not empty, else ERRTXT_ENCODING when
// set and not empty, else "auto"; spelt as the decoder names it ("UTF-8" for
// "utf8", "CP437" for "ibm437", "auto"). Answers false, with `message` saying
// so, when no decoder knows the name.
bool choose_encoding(const std::string& option, std::string& name, std::string& message);

// The encoding to draw with for `name`: itself, unless it is auto; for auto
// "UTF-8" when the error text file that the module will find (ERROR.TXT in
// the current directory, then in DPATH) is valid UTF-8 throughout, "CP437"
// when it is not, and "auto" (each text decides for itself) when there is no
// such regular file to read.
std::string resolve_encoding(const std::string& name);
