// errtxt list [--json] [FILE]
//
// One row per entry of an error text file: its line, key, the length of the
// text a viewport asking for the key shows, marks for what the key shows
// (cut, shadowed, not-found, too-long) and for entries no key shows
// (unreachable), and its title. With no FILE it lists the ERROR.TXT that the module
// would find. Exit status: 0 listed, 2 the file cannot be read.
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/author_tool_options.h"
#include "cli/command_registry.h"
#include "cli/program_message.h"
#include "cli/standard_output.h"
#include "outcome/exit_status.h"
#include "outcome/read_result.h"
#include "tools/entry_listing.h"
#include "tools/file_analysis.h"
#include "tools/file_load.h"

namespace {

struct ListOptions {
    bool json = false;
    bool file_given = false;  // an empty FILE is a file name too, not a request to search
    std::string file;
    AuthorToolOptions reading;
};

int run_list(const ListOptions& options) {
    std::string reason;
    FileReading reading;
    if (!resolve_file_reading(options.reading, reading, reason)) {
        print_message(reason);
        return EXIT_USAGE_OR_FAILURE;
    }
    std::string path = options.file;
    if (!options.file_given && !locate_error_file(path, reason)) {
        print_message(reason);
        return EXIT_USAGE_OR_FAILURE;
    }
    FileBytes bytes;
    const FileOrigin origin = options.file_given ? FileOrigin::NAMED : FileOrigin::FOUND;
    if (!load_reporting(path, origin, reading, bytes)) return EXIT_USAGE_OR_FAILURE;
    StandardOutput out;
    try {
        const FileAnalysis analysis(bytes, *reading.codec);
        const ListingOutput output = [&out](std::string_view text) { out.write(text); };
        if (options.json)
            write_entry_json(analysis, output);
        else
            write_entry_table(analysis, output);
    } catch (const std::bad_alloc&) {
        out.flush();
        print_message(path + ": " +
                      load_failure_reason(ReadResult::system_error(ENOMEM), reading.limit));
        return EXIT_USAGE_OR_FAILURE;
    }
    if (!out.flush()) return out.report();
    return EXIT_SHOWN;
}

void add_list_command(CLI::App& app, CommandRunner& run) {
    CLI::App* command = app.add_subcommand(
        "list", "List the entries of an error text file and what a viewport shows of each");
    auto options = std::make_shared<ListOptions>();
    command->add_flag("--json", options->json, "Print a JSON array of objects instead of a table");
    add_author_tool_options(*command, options->reading);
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
    command->callback([&run, options, file] {
        options->file_given = file->count() > 0;
        run = [options] { return run_list(*options); };
    });
}

const CommandRegistration registration{50, "list", add_list_command};

}  // namespace
