// errtxt lsp [--encoding NAME] [-W NAME]... [--max-size SIZE]
//
// The language server for error text files, on standard input and output:
// check's findings as diagnostics while the author types, a viewport's text
// for a key on hover, the entries as an outline, check's fixes as quick
// fixes. The options are the settings a client may change later
// (initializationOptions, workspace/didChangeConfiguration). Exit status:
// 0 after the client's shutdown and exit, 1 without them, 2 a wrong option.
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/program_message.h"
#include "cli/shared_options.h"
#include "lsp/error_file_analysis.h"
#include "lsp/server_loop.h"
#include "outcome/exit_status.h"
#include "tools/file_load.h"

namespace {

struct LspOptions {
    std::string encoding;
    std::vector<std::string> warning_options;
    std::string max_size = "64M";
};

int run_lsp(const LspOptions& options) {
    lsp::ServerSettings settings;
    std::string reason;
    if (!lsp::valid_encoding(options.encoding, settings.encoding, reason)) {
        print_message(reason);
        return EXIT_USAGE_OR_FAILURE;
    }
    for (const std::string& value : options.warning_options) {
        if (!lsp::valid_warning_option(value, reason)) {
            print_message(reason);
            return EXIT_USAGE_OR_FAILURE;
        }
        settings.warnings.push_back(value);
    }
    unsigned long long limit = 0;
    if (!max_file_size_from(options.max_size.c_str(), limit, reason)) {
        print_message("--max-size: " + reason);
        return EXIT_USAGE_OR_FAILURE;
    }
    settings.max_size = static_cast<std::size_t>(limit);
    return lsp::run_server(STDIN_FILENO, STDOUT_FILENO, settings);
}

void add_lsp_command(CLI::App& app, CommandRunner& run) {
    CLI::App* command = app.add_subcommand(
        "lsp",
        "Serve editors check's findings, the viewport's text and the entries, as a "
        "language server on standard input and output");
    auto options = std::make_shared<LspOptions>();
    add_encoding_option(*command, options->encoding);
    command
        ->add_option("-W", options->warning_options,
                     "-Wno-NAME silences a kind of warning, -Werror makes every warning an error, "
                     "-Werror=NAME one kind, as check takes them")
        ->allow_extra_args(false);
    command
        ->add_option("--max-size", options->max_size,
                     "Largest document to check, in bytes or with K, M, G (default 64M)")
        ->type_name("SIZE");
    command->footer(
        "The protocol's messages come on standard input and go to standard output; nothing else is\n"
        "written there. A client may set \"encoding\" and \"warnings\" (a list of -W values) in its\n"
        "initializationOptions or with workspace/didChangeConfiguration, under \"errtxt\" or not.\n"
        "Exit status: 0 after shutdown and exit, 1 when the input ends or exit comes without shutdown,\n"
        "2 an option is wrong.");
    command->callback([&run, options] { run = [options] { return run_lsp(*options); }; });
}

const CommandRegistration registration{60, "lsp", add_lsp_command};

}  // namespace
