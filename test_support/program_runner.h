// Runs the built errtxt program for tests and captures what it did: its
// standard output and standard error, byte for byte, and its exit status.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "test_support/child_process.h"

using ProgramRun = ChildRun;

struct ProgramOptions {
    std::string directory;                                     // working directory; empty: inherit
    std::vector<std::pair<std::string, std::string>> set_env;  // variables to set
    std::vector<std::string> unset_env;                        // variables to remove
    std::string input;                                         // standard input
};

// Runs `program` with `args` (not including argv[0]) and waits for it.
inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const ProgramOptions& options = {}) {
    return run_in_child(
        [&] {
            if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
            for (const auto& name : options.unset_env) unsetenv(name.c_str());
            for (const auto& [name, value] : options.set_env)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        },
        options.input);
}
