// errtxt check [FILE...]
//
// Finds the traps of error text files that no error reveals, where a
// viewport would show a wrong or shortened text. With no FILE it checks the
// ERROR.TXT that the module would find. Findings go to standard output, one
// a line as compilers write them, then a summary line per file. Exit status:
// 0 no finding, 1 findings, 2 a file could not be read (the others are still
// checked).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/exit_status.h"
#include "cli/program_message.h"
#include "tools/entry_analysis.h"
#include "tools/error_file.h"
#include "tools/file_check.h"

namespace {

int run_check(std::vector<std::string> files) {
    if (files.empty()) {
        std::string path, reason;
        if (!locate_error_file(path, reason)) {
            print_message(reason);
            return EXIT_USAGE_OR_FAILURE;
        }
        files.push_back(path);
    }
    bool unreadable = false;
    bool found = false;
    for (const std::string& file : files) {
        std::string bytes;
        if (int error = read_file_bytes(file, bytes); error != 0) {
            std::fflush(stdout);
            print_message(file + ": " + read_failure_reason(error));
            unreadable = true;
            continue;
        }
        const std::vector<Finding> findings = check_error_file(analyse_error_file(bytes));
        const std::string report = format_findings(file, findings);
        std::fwrite(report.data(), 1, report.size(), stdout);
        found = found || !findings.empty();
    }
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
    auto files = std::make_shared<std::vector<std::string>>();
    command->add_option("FILE", *files,
                        "Error text files to check (default: the ERROR.TXT found in the current "
                        "directory, then in DPATH); a pipe named here, such as /dev/stdin, is read too");
    command->footer(
        "Each finding is a line FILE:LINE: error: TEXT or FILE:LINE: warning: TEXT, then a summary "
        "line per file.\nErrors: a viewport shows the wrong entry or loses text. Warnings: it shows "
        "something likely not meant.\nA finding about a key tells what a viewport asking for that key "
        "shows, and names a key of at most\n15 bytes that would show the entry, when there is one.\n"
        "Exit status: 0 no finding, 1 findings, 2 a file cannot be read.");
    command->callback([&run, files] { run = [files] { return run_check(*files); }; });
}

const CommandRegistration registration{40, add_check_command};

}   // namespace
