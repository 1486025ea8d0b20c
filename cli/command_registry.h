// The errtxt program's subcommands register themselves here, one file each,
// so that adding a command touches only its own file.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

// Runs the chosen subcommand after parsing; answers the exit status.
using CommandRunner = std::function<int()>;

// Adds a subcommand to `app` and arranges for `run` to be set when the
// subcommand is chosen (through CLI::App::callback or final_callback).
using CommandAdder = void (*)(CLI::App& app, CommandRunner& run);

struct CommandRegistration {
    // `name` is the subcommand's, as `adder` gives it to CLI::App;
    // `order` places the command in the help text (lower first).
    CommandRegistration(int order, const char* name, CommandAdder adder);
};

// Which of the registered commands to build. A command's parser costs more
// than the rest of a short run: build only what the command line needs.
class CommandSelection {
public:
    static CommandSelection every() { return CommandSelection(true, ""); }
    static CommandSelection none() { return CommandSelection(false, ""); }
    static CommandSelection only(std::string name) {
        return CommandSelection(false, std::move(name));
    }

    bool includes(const std::string& name) const { return every_ || name == only_; }

private:
    CommandSelection(bool every, std::string only) : every_(every), only_(std::move(only)) {}
    bool every_;
    std::string only_;
};

// The registered commands' names, in order.
std::vector<std::string> registered_command_names();

// Calls the adder of every selected command, in order.
void add_registered_commands(CLI::App& app, CommandRunner& run,
                             const CommandSelection& selection = CommandSelection::every());
