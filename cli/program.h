// The program's command line, built without being run: the main program
// parses with it, and so does the fuzz target of the argument parsing.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"

// Gives `app` the program's name, description, version flag and every
// registered command; parsing a command's arguments sets `run`.
void build_program(CLI::App& app, CommandRunner& run);
