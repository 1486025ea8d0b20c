// errtxt: the help viewer host that runs the error text module, and the
// tools for the authors of error text files.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/program.h"
#include "cli/exit_status.h"
#include "cli/program_message.h"

namespace {

// The help and the version are the answer asked for: when they do not reach
// standard output (a full device, a closed descriptor), the program says so
// and fails instead of reporting success.
int write_help(const CLI::App& app, const CLI::Error& request) {
    errno = 0;
    const int status = app.exit(request);
    std::cout.flush();
    int error = errno;   // the reason of the first write that failed
    if (std::fflush(stdout) != 0 && error == 0) error = errno;
    if (std::ferror(stdout) || !std::cout) {
        print_message(std::string("standard output: ") + std::strerror(error != 0 ? error : EIO));
        return EXIT_USAGE_OR_FAILURE;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app;
    CommandRunner run;
    build_program(app, run);

    // Only options and a command stand before the command's own arguments;
    // name an unknown command instead of asking for one.
    if (argc > 1 && argv[1][0] != '-') {
        std::string known;
        bool found = false;
        for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; })) {
            found = found || command->get_name() == argv[1];
            known += (known.empty() ? "" : ", ") + command->get_name();
        }
        if (!found) {
            print_message(std::string("'") + argv[1] + "' is not a command; the commands are " + known);
            std::fprintf(stderr, "Run 'errtxt --help' for the commands and their options.\n");
            return EXIT_USAGE_OR_FAILURE;
        }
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
        print_message(e.what());
        std::fprintf(stderr, "Run 'errtxt --help' for the commands and their options.\n");
        return EXIT_USAGE_OR_FAILURE;
    }
    if (!run) return EXIT_USAGE_OR_FAILURE;
    try {
        return run();
    } catch (const std::exception& e) {
        print_message(e.what());
        return EXIT_USAGE_OR_FAILURE;
    }
}
