// How check and list read an error text file: the encoding of its text
// (--encoding, ERRTXT_ENCODING) and the largest file they read (--max-size,
// ERRTXT_MAX_FILE_SIZE), each from its option when given, else from the
// environment, else the default.
#pragma once

#include <optional>
#include <string>

#include "text/text_codec.h"

struct FileReading {
    std::optional<text::TextCodec> codec;
    unsigned long long limit = 0;
};

// False, with `reason` naming the option or variable, for a bad value.
bool resolve_file_reading(const std::string& encoding, bool max_size_given, const std::string& max_size,
                          FileReading& reading, std::string& reason);
