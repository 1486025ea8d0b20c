// How check and list read an error text file: the encoding of its text
// (--encoding, ERRTXT_ENCODING) and the largest file they read (--max-size,
// ERRTXT_MAX_FILE_SIZE), each from its option when given, else from the
// environment, else the default.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "text/text_codec.h"
#include "tools/encoding_check.h"
#include "tools/error_file.h"

struct FileReading {
    std::optional<text::TextCodec> codec;
    unsigned long long limit = 0;
};

// False, with `reason` naming the option or variable, for a bad value.
bool resolve_file_reading(const std::string& encoding, bool max_size_given,
                          const std::string& max_size, FileReading& reading, std::string& reason);

// Loads the file at `path` as FileBytes::load does, within the limit, and
// resolves the encoding for its bytes. Returns 0 or the errno value.
int load_error_file(const std::string& path, FileOrigin origin, const FileReading& reading,
                    FileBytes& bytes, std::optional<FileEncoding>& encoding);

// What a pass over the bytes tells how far it has read: the pages of a
// mapped file behind it are released, so a large file never stays whole in
// memory (FileBytes::release_before).
std::function<void(std::size_t)> releasing_pages_of(FileBytes& bytes);
