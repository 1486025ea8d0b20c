// Which encoding the help viewer host draws an error text file with, once
// the command has chosen one (text/encoding_option.h): for auto, what the
// file the module will read turns out to be.
#pragma once

#include <string>

// The encoding to draw with for `name` (a name choose_encoding gave): itself, unless it is auto;
// for auto "UTF-8" when the error text file that the module will find (ERROR.TXT in the current
// directory, then in DPATH) is valid UTF-8 throughout, "CP437" when it is not, and "auto" (each
// text decides for itself) when there is no such regular file to read.
std::string resolve_encoding(const std::string& name);
