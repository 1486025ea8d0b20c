// errtxt: the help viewer host that runs the error text module, and the
// tools for the authors of error text files.
#include <cstdio>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/exit_status.h"
#include "cli/program_message.h"

int main(int argc, char** argv) {
    CLI::App app{"errtxt: error text retrieval for help viewer pages"};
    app.name("errtxt");
    app.set_version_flag("--version", "errtxt " ERRTXT_VERSION);
    app.require_subcommand(1);

    CommandRunner run;
    add_registered_commands(app, run);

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
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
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
