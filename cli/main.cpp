// errtxt: the help viewer host that runs the error text module, and the
// tools for the authors of error text files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/program.h"
#include "cli/program_message.h"
#include "cli/scan_variable.h"
#include "cli/standard_output.h"
#include "cli/usage_errors.h"
#include "outcome/exit_status.h"

namespace {

// The help and the version are the answer asked for: when they do not reach
// standard output (a full device, a closed descriptor), the program says so
// and fails instead of reporting success.
int write_help(const CLI::App& app, const CLI::Error& request) {
    errno = 0;
    const int status = app.exit(request);
    std::cout.flush();
    int error = errno;  // the reason of the first write that failed
    if (std::fflush(stdout) != 0 && error == 0) error = errno;
    if (std::ferror(stdout) || !std::cout) return report_standard_output_failure(error);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> commands = registered_command_names();
    CLI::App app;
    CommandRunner run;
    build_program(app, run, commands_for(argc, argv, commands));

    // Only options and a command stand before the command's own arguments;
    // name an unknown command or option (and the nearest known one) before
    // the parser would take it for something else.
    std::string command;
    if (argc > 1 && argv[1][0] != '-') {
        command = argv[1];
        if (std::find(commands.begin(), commands.end(), command) == commands.end()) {
            std::string known;
            for (const std::string& name : commands) known += (known.empty() ? "" : ", ") + name;
            const auto near = nearest_word(command, commands);
            return usage_error("", "'" + command + "' is not a command" +
                                       (near ? " (did you mean '" + *near + "'?)" : "") +
                                       "; the commands are " + known);
        }
        const CLI::App& chosen = *app.get_subcommand(command);
        if (const auto unknown = unknown_option_sentence(chosen, argc, argv, 2))
            return usage_error(command, *unknown);
        if (const auto empty = empty_value_sentence(chosen, argc, argv, 2))
            return usage_error(command, *empty);
    } else if (const auto unknown = unknown_option_sentence(app, argc, argv, 1)) {
        return usage_error("", *unknown);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return write_help(app, e);
    } catch (const CLI::CallForAllHelp& e) {
        return write_help(app, e);
    } catch (const CLI::CallForVersion& e) {
        return write_help(app, e);
    } catch (const CLI::ParseError& e) {
        return usage_error(command, e.what());
    }
    if (!run) return EXIT_USAGE_OR_FAILURE;
    if (const auto refusal = scan_variable_refusal()) {
        print_message(*refusal);
        return EXIT_USAGE_OR_FAILURE;
    }
    try {
        return run();
    } catch (const std::exception& e) {
        print_message(e.what());
        return EXIT_USAGE_OR_FAILURE;
    }
}
