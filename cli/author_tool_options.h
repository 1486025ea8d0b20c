// The options that the author tools, check and list, share, defined once:
// the encoding of the file's text (--encoding, else ERRTXT_ENCODING) and the
// largest file they read (--max-size, else ERRTXT_MAX_FILE_SIZE); and the
// one way both load a file with them.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "outcome/read_result.h"
#include "text/text_codec.h"
#include "tools/file_load.h"

struct AuthorToolOptions {
    std::string encoding;
    std::string max_size;
    CLI::Option* max_size_option = nullptr;  // tells after the parse whether it was given
};

// Adds --encoding and --max-size to `command`.
void add_author_tool_options(CLI::App& command, AuthorToolOptions& options);

// The options resolved: the codec and the size limit.
struct FileReading {
    std::optional<text::TextCodec> codec;
    unsigned long long limit = MAX_FILE_SIZE;
};

// False, with `reason` naming the option or variable, for a bad value.
bool resolve_file_reading(const AuthorToolOptions& options, FileReading& reading,
                          std::string& reason);

// Loads `path` within the limit (load_file). On a failure, says why on
// standard error ("errtxt: FILE: reason") and answers false.
bool load_reporting(const std::string& path, FileOrigin origin, const FileReading& reading,
                    FileBytes& bytes);
