// The options that several commands take, each defined here once, with its
// name, its value's name and its help, and added to each command that takes
// it: --encoding (show, view, check, list) and --max-size (check, list).
// Beside them, show's and view's --file and --module are in
// entry_source_options.h, their --size in size_option.h.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

// --encoding NAME: the encoding of the error text file's text, read into
// `name` (empty when not given; text/encoding_option.h resolves it).
void add_encoding_option(CLI::App& command, std::string& name);

// --max-size SIZE: the largest file the command reads, read into `size`
// (tools/file_load.h reads the value). Answers the option, whose count()
// tells after the parse whether it was given.
CLI::Option* add_max_size_option(CLI::App& command, std::string& size);
