// The program's command line, built without being run: the main program
// parses with it, and so does the fuzz target of the argument parsing.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"

// Gives `app` the program's name, description, version flag and the
// selected registered commands; parsing a command's arguments sets `run`.
void build_program(CLI::App& app, CommandRunner& run,
                   const CommandSelection& selection = CommandSelection::every());

// The commands that parsing `argv` needs: the one it begins with, when no
// later word names another command (the parser would take that word for a
// second command); none for a lone --version; else every one (the help
// lists them all).
CommandSelection commands_for(int argc, char** argv, const std::vector<std::string>& commands);
