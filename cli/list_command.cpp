// errtxt list [--json] [FILE]
//
// One row per entry of an error text file: its line, key, the length of the
// text a viewport asking for the key shows, marks for what the key shows
// (cut, shadowed, not-found, too-long) and for entries no key shows
// (unreachable), and its title. With no FILE it lists the ERROR.TXT that the module
// would find. Exit status: 0 listed, 2 the file cannot be read.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/file_reading.h"
#include "cli/program_message.h"
#include "outcome/exit_status.h"
#include "text/text_codec.h"
#include "tools/encoding_check.h"
#include "tools/entry_analysis.h"
#include "tools/entry_listing.h"
#include "tools/error_file.h"

namespace {

struct ListOptions {
    bool json = false;
    bool file_given = false;  // an empty FILE is a file name too, not a request to search
    std::string file;
    std::string max_size;
    bool max_size_given = false;
    std::string encoding;
};

constexpr std::size_t OUTPUT_BLOCK_SIZE = 64 * 1024;

int run_list(const ListOptions& options) {
    std::string reason;
    FileReading reading;
    if (!resolve_file_reading(options.encoding, options.max_size_given, options.max_size, reading,
                              reason)) {
        print_message(reason);
        return EXIT_USAGE_OR_FAILURE;
    }
    std::string path = options.file;
    if (!options.file_given) {
        if (!locate_error_file(path, reason)) {
            print_message(reason);
            return EXIT_USAGE_OR_FAILURE;
        }
    }
    int error = 0;
    bool written = true;
    try {
        FileBytes bytes;
        std::optional<FileEncoding> encoding;
        const FileOrigin origin = options.file_given ? FileOrigin::NAMED : FileOrigin::FOUND;
        error = load_error_file(path, origin, reading, bytes, encoding);
        if (error == 0) {
            const FileAnalysis analysis = analyse_error_file(
                bytes.view(), {.keep_texts = false, .done_before = releasing_pages_of(bytes)});
            // Small parts (the JSON's) are gathered into blocks: a write for
            // each of millions of rows would cost more than making them.
            std::string block;
            const auto put = [&written](std::string_view text) {
                written =
                    written && std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
            };
            const ListingOutput output{
                [&block, &put](std::string_view text) {
                    if (block.empty() && text.size() >= OUTPUT_BLOCK_SIZE) return put(text);
                    block += text;
                    if (block.size() >= OUTPUT_BLOCK_SIZE) {
                        put(block);
                        block.clear();
                    }
                },
                [&bytes](const char* at) {
                    bytes.release_before(static_cast<std::size_t>(at - bytes.view().data()));
                }};
            if (options.json)
                write_entry_json(analysis, &*encoding, output);
            else
                write_entry_table(analysis, &*encoding, output);
            put(block);
        }
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    if (error != 0) {
        std::fflush(stdout);
        print_message(path + ": " + read_failure_reason(error, reading.limit));
        return EXIT_USAGE_OR_FAILURE;
    }
    if (!written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        print_message(std::string("standard output: ") + std::strerror(errno));
        return EXIT_USAGE_OR_FAILURE;
    }
    return EXIT_SHOWN;
}

void add_list_command(CLI::App& app, CommandRunner& run) {
    CLI::App* command = app.add_subcommand(
        "list", "List the entries of an error text file and what a viewport shows of each");
    auto options = std::make_shared<ListOptions>();
    command->add_flag("--json", options->json, "Print a JSON array of objects instead of a table");
    command->add_option(
        "--encoding", options->encoding,
        "Encoding of the file's text: auto (UTF-8 when valid, else CP437), UTF-8, CP437 or any name iconv "
        "knows (default auto, or ERRTXT_ENCODING)");
    CLI::Option* max_size = command->add_option(
        "--max-size", options->max_size,
        "Largest file to read, in bytes or with K, M, G (default 4G, or ERRTXT_MAX_FILE_SIZE)");
    CLI::Option* file = command->add_option(
        "FILE", options->file,
        "Error text file (default: the ERROR.TXT found in the current directory, then in DPATH); a "
        "pipe named here, such as /dev/stdin, is read too");
    command->footer(
        "Columns: LINE of the entry line; KEY; LENGTH of the text that a viewport asking for the key\n"
        "shows: 0 when the key finds nothing, - (null in JSON) when no viewport can ask for it, as it\n"
        "has more than 15 bytes; MARKS: cut (the key shows the text shortened), shadowed (the key\n"
        "finds another line), not-found (the key finds nothing), too-long (no viewport can ask for\n"
        "the key), unreachable (besides: no key of at most 15 bytes shows the entry); TITLE (the\n"
        "rest of the entry line).\n"
        "Keys and titles show every byte: control bytes, bytes that are not valid UTF-8 and the\n"
        "bytes of invisible characters (C1 controls, zero-width and direction marks, the byte order\n"
        "mark) as \\xHH, a backslash as \\\\. With --json, strings escape quotes, backslashes and\n"
        "control bytes (\\u00XX) and invisible characters (\\uXXXX); a byte of 0x80 or more that is\n"
        "not part of valid UTF-8 is written as \\u00XX of the byte.");
    command->callback([&run, options, file, max_size] {
        options->file_given = file->count() > 0;
        options->max_size_given = max_size->count() > 0;
        run = [options] { return run_list(*options); };
    });
}

const CommandRegistration registration{50, "list", add_list_command};

}  // namespace
