// The program's argument parsing: any words on the command line, parsed by
// the program's own command line (build_program) without running a
// command. Parsing chooses a command to run or ends in a CLI11 error, never
// in anything else; every word read as a --size is in range or refused.
//
// Input: the arguments, each ended by a NUL byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/program.h"
#include "cli/size_option.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"errtxt"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    CLI::App app;
    CommandRunner run;
    build_program(app, run);
    try {
        app.parse(static_cast<int>(words.size()), argv.data());
        fuzz_check(static_cast<bool>(run), "a command line that parses chooses a command");
    } catch (const CLI::Error&) {
        // A usage error, or a request for the help or the version: the
        // program prints it. Any other exception escapes and is a fault.
    }
    // Every word is also a viewport size that --size may be given.
    for (std::size_t i = 1; i < words.size(); ++i) {
        ViewportSize viewport{};
        std::string message;
        if (parse_viewport_size(words[i], viewport, message)) {
            fuzz_check(viewport.columns >= MIN_VIEWPORT_COLUMNS &&
                           viewport.columns <= MAX_VIEWPORT_COLUMNS,
                       "columns within their range");
            fuzz_check(viewport.rows >= MIN_VIEWPORT_ROWS && viewport.rows <= MAX_VIEWPORT_ROWS,
                       "rows within their range");
        } else {
            fuzz_check(!message.empty(), "a refused size says why");
        }
    }
    return 0;
}
