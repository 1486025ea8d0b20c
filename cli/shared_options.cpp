#include "cli/shared_options.h"

void add_encoding_option(CLI::App& command, std::string& name) {
    command
        .add_option("--encoding", name,
                    "The encoding of the file's text: auto (the default: UTF-8 or CP437, chosen on "
                    "each entry's text), UTF-8, CP437 or any name iconv knows; ERRTXT_ENCODING "
                    "when not given")
        ->type_name("NAME");
}

CLI::Option* add_max_size_option(CLI::App& command, std::string& size) {
    return command
        .add_option(
            "--max-size", size,
            "Largest file to read, in bytes or with K, M, G (default and most 1G, or ERRTXT_MAX_FILE_SIZE)")
        ->type_name("SIZE");
}
