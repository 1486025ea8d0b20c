// The errtxt program's subcommands register themselves here, one file each,
// so that adding a command touches only its own file.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

// Runs the chosen subcommand after parsing; answers the exit status.
using CommandRunner = std::function<int()>;

// Adds a subcommand to `app` and arranges for `run` to be set when the
// subcommand is chosen (through CLI::App::callback or final_callback).
using CommandAdder = void (*)(CLI::App& app, CommandRunner& run);

struct CommandRegistration {
    // `order` places the command in the help text (lower first).
    CommandRegistration(int order, CommandAdder adder);
};

// Calls every registered adder, in order.
void add_registered_commands(CLI::App& app, CommandRunner& run);
