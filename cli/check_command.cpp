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
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/author_tool_options.h"
#include "cli/command_registry.h"
#include "cli/program_message.h"
#include "cli/standard_output.h"
#include "outcome/exit_status.h"
#include "outcome/read_result.h"
#include "tools/check_report.h"
#include "tools/file_analysis.h"
#include "tools/file_load.h"
#include "tools/findings.h"
#include "tools/warning_options.h"

namespace {

struct CheckOptions {
    std::vector<std::string> files;
    std::string format = "text";
    std::string colour = "auto";
    std::vector<std::string> warning_options;
    AuthorToolOptions reading;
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
    if (!resolve_file_reading(options.reading, reading, reason)) {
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
    StandardOutput out;
    MachineReport machine;
    bool unreadable = false;
    bool found = false;
    for (const std::string& file : options.files) {
        FileBytes bytes;
        if (!load_reporting(file, origin, reading, bytes)) {
            unreadable = true;
            continue;
        }
        try {
            const FileAnalysis analysis(bytes, *reading.codec);
            const std::vector<Reported> findings = analysis.reported(warnings);
            if (text)
                out.write(format_text(file, findings, colour));
            else
                machine.add_file(file, findings, [&analysis](int line, std::size_t column) {
                    return analysis.character_column(line, column);
                });
            found = found || !findings.empty();
        } catch (const std::bad_alloc&) {
            out.flush();
            print_message(file + ": " +
                          load_failure_reason(ReadResult::system_error(ENOMEM), reading.limit));
            unreadable = true;
        }
    }
    if (options.format == "json") out.write(machine.json());
    if (options.format == "sarif") out.write(machine.sarif());
    if (!out.flush()) return out.report();
    if (unreadable) return EXIT_USAGE_OR_FAILURE;
    return found ? EXIT_NOT_FOUND : EXIT_SHOWN;
}

// "Names: " and the name of every kind of finding, from their table, in
// lines of at most 100 columns, ended by a full stop.
std::string warning_names() {
    std::string text = "Names:";
    std::size_t line_begin = 0;
    for (const FindingKindInfo& info : FINDING_KINDS) {
        const bool last = &info == &FINDING_KINDS[std::size(FINDING_KINDS) - 1];
        const std::string word = std::string(info.name) + (last ? "." : ",");
        if (text.size() - line_begin + 1 + word.size() > 100) {
            text += '\n';
            line_begin = text.size();
        } else {
            text += ' ';
        }
        text += word;
    }
    return text + '\n';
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
    add_author_tool_options(*command, options->reading);
    command->footer(
        std::string(
            "Each finding is a line FILE:LINE:COLUMN: error: TEXT [-WNAME] or ...: warning: ..., then\n"
            "FILE:LINE:COLUMN: note: lines for the related places and the fix, then a summary line per file.\n"
            "Errors: a viewport shows the wrong entry or loses text. Warnings: it shows something likely not\n"
            "meant. A finding about a key tells what a viewport asking for that key shows, and names a key of\n"
            "at most 15 bytes that would show the entry, when there is one.\n") +
        warning_names() +
        "Exit status: 0 no finding, 1 findings, 2 a file cannot be read or an option is wrong.");
    command->callback([&run, options] { run = [options] { return run_check(*options); }; });
}

const CommandRegistration registration{40, "check", add_check_command};

}  // namespace
