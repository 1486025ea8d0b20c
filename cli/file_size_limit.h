// --max-size and ERRTXT_MAX_FILE_SIZE: the largest file check and list read.
#pragma once

#include <string>

// The limit from `option` when the option was given, else from the
// environment, else the default. False, with `reason`, for a bad value.
bool resolve_max_file_size(bool given, const std::string& option, unsigned long long& limit, std::string& reason);
