#include "cli/program.h"

#include <algorithm>
#include <cstring>

void build_program(CLI::App& app, CommandRunner& run, const CommandSelection& selection) {
    app.name("errtxt");
    app.description("errtxt: error text retrieval for help viewer pages");
    app.set_version_flag("--version", "errtxt " ERRTXT_VERSION);
    app.require_subcommand(1);
    add_registered_commands(app, run, selection);
}

CommandSelection commands_for(int argc, char** argv, const std::vector<std::string>& commands) {
    const auto is_command = [&commands](const char* word) {
        return std::find(commands.begin(), commands.end(), word) != commands.end();
    };
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return CommandSelection::none();
    if (argc < 2 || !is_command(argv[1])) return CommandSelection::every();
    for (int i = 2; i < argc; ++i)
        if (is_command(argv[i])) return CommandSelection::every();
    return CommandSelection::only(argv[1]);
}
