// Where show and view take their entries from: the module (--module) and
// the error text file (--file).
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "host/viewport_host.h"

struct EntrySourceOptions {
    std::string file;    // --file: the path search answers it for ERROR.TXT
    std::string module;  // --module: a name in the module path, or a path with '/'
};

void add_entry_source_options(CLI::App& command, EntrySourceOptions& options);

// Refuses a --file that is no readable regular file, with `message` saying why.
bool check_entry_source(const EntrySourceOptions& options, std::string& message);

// Loads the module into `host` and sets the answer for the file.
bool load_entry_source(ViewportHost& host, const EntrySourceOptions& options, std::string& message);
