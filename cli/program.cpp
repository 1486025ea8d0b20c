#include "cli/program.h"

void build_program(CLI::App& app, CommandRunner& run) {
    app.name("errtxt");
    app.description("errtxt: error text retrieval for help viewer pages");
    app.set_version_flag("--version", "errtxt " ERRTXT_VERSION);
    app.require_subcommand(1);
    add_registered_commands(app, run);
}
