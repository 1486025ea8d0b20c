#include "cli/author_tool_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "cli/program_message.h"
#include "cli/shared_options.h"
#include "text/encoding_option.h"

void add_author_tool_options(CLI::App& command, AuthorToolOptions& options) {
    add_encoding_option(command, options.encoding);
    options.max_size_option = add_max_size_option(command, options.max_size);
}

bool resolve_file_reading(const AuthorToolOptions& options, FileReading& reading,
                          std::string& reason) {
    std::string encoding_name;
    if (!text::choose_encoding(options.encoding, encoding_name, reason)) return false;
    reading.codec = text::TextCodec::open(encoding_name);
    const bool given = options.max_size_option != nullptr && options.max_size_option->count() > 0;
    if (given) {
        if (max_file_size_from(options.max_size.c_str(), reading.limit, reason)) return true;
        reason = "--max-size: " + reason;
        return false;
    }
    if (max_file_size_from(std::getenv("ERRTXT_MAX_FILE_SIZE"), reading.limit, reason)) return true;
    reason = "ERRTXT_MAX_FILE_SIZE: " + reason;
    return false;
}

bool load_reporting(const std::string& path, FileOrigin origin, const FileReading& reading,
                    FileBytes& bytes) {
    ReadResult result;
    try {
        result = load_file(path, reading.limit, origin, bytes);
    } catch (const std::bad_alloc&) {
        result = ReadResult::system_error(ENOMEM);
    }
    if (result.ok()) return true;
    // What was written before stays ahead of the message.
    std::fflush(stdout);
    print_message(path + ": " + load_failure_reason(result, reading.limit));
    return false;
}
