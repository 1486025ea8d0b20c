// errtxt check [OPTIONS] [FILE...]
//
// Finds the traps of error text files that no error reveals, where a
// viewport would show a wrong or shortened text. With no FILE it checks the
// ERROR.TXT that the module would find. Findings go to standard output as
// compilers write them, with notes for the related places and the fix, then
// a summary line per file; or as one JSON or SARIF document. Exit status:
// 0 no finding, 1 findings, 2 a file could not be read (the others are still
// checked).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/file_reading.h"
#include "cli/program_message.h"
#include "outcome/exit_status.h"
#include "text/text_codec.h"
#include "tools/diagnostic_report.h"
#include "tools/encoding_check.h"
#include "tools/entry_analysis.h"
#include "tools/error_file.h"
#include "tools/file_check.h"

namespace {

struct CheckOptions {
    std::vector<std::string> files;
    std::string format = "text";
    std::string colour = "auto";
    std::vector<std::string> warning_options;
    std::string max_size;
    bool max_size_given = false;
    std::string encoding;
};

// Colour as compilers decide it: on a terminal that is not "dumb", unless
// NO_COLOR is set to something; --color=always and never decide alone.
bool use_colour(const std::string& choice) {
    if (choice == "always") return true;
    if (choice == "never") return false;
    const char* no_colour = std::getenv("NO_COLOR");
    if (no_colour != nullptr && no_colour[0] != '\0') return false;
    const char* term = std::getenv("TERM");
    if (term == nullptr || std::strcmp(term, "dumb") == 0) return false;
    return ::isatty(STDOUT_FILENO) == 1;
}

bool write_out(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

int run_check(CheckOptions options) {
    WarningOptions warnings;
    std::string reason;
    for (const std::string& value : options.warning_options) {
        if (!add_warning_option(value, warnings, reason)) {
            print_message(reason);
            return EXIT_USAGE_OR_FAILURE;
        }
    }
    FileReading reading;
    if (!resolve_file_reading(options.encoding, options.max_size_given, options.max_size, reading,
                              reason)) {
        print_message(reason);
        return EXIT_USAGE_OR_FAILURE;
    }
    // Files named on the command line may be pipes; the one the search finds
    // is read only as a regular file.
    const FileOrigin origin = options.files.empty() ? FileOrigin::FOUND : FileOrigin::NAMED;
    if (options.files.empty()) {
        std::string path;
        if (!locate_error_file(path, reason)) {
            print_message(reason);
            return EXIT_USAGE_OR_FAILURE;
        }
        options.files.push_back(path);
    }
    const bool text = options.format == "text";
    const bool colour = text && use_colour(options.colour);
    MachineReport machine;
    bool unreadable = false;
    bool found = false;
    for (const std::string& file : options.files) {
        std::vector<Reported> findings;
        int error = 0;
        try {
            FileBytes bytes;
            std::optional<FileEncoding> encoding;
            error = load_error_file(file, origin, reading, bytes, encoding);
            if (error == 0) {
                const AnalysisOptions lean{.keep_texts = false,
                                           .done_before = releasing_pages_of(bytes)};
                findings = apply_warning_options(check_error_file(bytes.view(), &*encoding, lean),
                                                 warnings);
            }
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        }
        if (error != 0) {
            std::fflush(stdout);
            print_message(file + ": " + read_failure_reason(error, reading.limit));
            unreadable = true;
            continue;
        }
        if (text)
            write_out(format_text(file, findings, colour));
        else
            machine.add_file(file, findings);
        found = found || !findings.empty();
    }
    if (options.format == "json") write_out(machine.json());
    if (options.format == "sarif") write_out(machine.sarif());
    // A report that did not reach its reader must not pass for one that did.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        print_message(std::string("standard output: ") + std::strerror(errno));
        return EXIT_USAGE_OR_FAILURE;
    }
    if (unreadable) return EXIT_USAGE_OR_FAILURE;
    return found ? EXIT_NOT_FOUND : EXIT_SHOWN;
}

void add_check_command(CLI::App& app, CommandRunner& run) {
    CLI::App* command = app.add_subcommand(
        "check", "Report what a viewport would show wrongly or cut short in error text files");
    auto options = std::make_shared<CheckOptions>();
    command->add_option(
        "FILE", options->files,
        "Error text files to check (default: the ERROR.TXT found in the current "
        "directory, then in DPATH); a pipe named here, such as /dev/stdin, is read too");
    command
        ->add_option("--format", options->format,
                     "Output: text (as compilers write), json or sarif")
        ->check(CLI::IsMember({"text", "json", "sarif"}));
    command
        ->add_option(
            "--color,--colour", options->colour,
            "Colour the text output: auto (on a terminal, unless NO_COLOR is set), always, never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    command
        ->add_option("-W", options->warning_options,
                     "-Wno-NAME silences a kind of warning, -Werror makes every warning an error, "
                     "-Werror=NAME one kind")
        ->allow_extra_args(false);
    command->add_option(
        "--encoding", options->encoding,
        "Encoding of the file's text: auto (UTF-8 when valid, else CP437), UTF-8, CP437 or any name iconv "
        "knows (default auto, or ERRTXT_ENCODING)");
    CLI::Option* max_size = command->add_option(
        "--max-size", options->max_size,
        "Largest file to read, in bytes or with K, M, G (default 4G, or ERRTXT_MAX_FILE_SIZE)");
    command->footer(
        "Each finding is a line FILE:LINE:COLUMN: error: TEXT [-WNAME] or ...: warning: ..., then\n"
        "FILE:LINE:COLUMN: note: lines for the related places and the fix, then a summary line per file.\n"
        "Errors: a viewport shows the wrong entry or loses text. Warnings: it shows something likely not\n"
        "meant. A finding about a key tells what a viewport asking for that key shows, and names a key of\n"
        "at most 15 bytes that would show the entry, when there is one.\n"
        "Names: byte-order-mark, key-too-long, shadowed-key, duplicate-key, key-not-found,\n"
        "missing-separator, text-cut, piece-separator, unended-last-line, nul-byte, extra-empty-line,\n"
        "separator-look-alike, lone-cr, inner-end-mark, no-entry, invalid-encoding, cut-character,\n"
        "look-alike-key.\n"
        "Exit status: 0 no finding, 1 findings, 2 a file cannot be read or an option is wrong.");
    command->callback([&run, options, max_size] {
        options->max_size_given = max_size->count() > 0;
        run = [options] { return run_check(*options); };
    });
}

const CommandRegistration registration{40, "check", add_check_command};

}  // namespace
