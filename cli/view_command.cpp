// errtxt view [--window] [-i | -I] [--size COLSxROWS] [--encoding NAME]
//             [--file PATH] [--module NAME|PATH] [--] KEY
//
// The help viewer host in the terminal, or with --window (or
// ERRTXT_FRONT_END=window) in a desktop window. The options are checked
// here; the front end itself is the plugin errtxt-terminal.so (terminal/) or
// errtxt-window.so (window/), loaded only now, so that the other commands
// never load the terminal library or the toolkit.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/entry_source_options.h"
#include "cli/program_message.h"
#include "cli/shared_options.h"
#include "cli/size_option.h"
#include "cli/terminal_plugin.h"
#include "cli/usage_errors.h"
#include "outcome/exit_status.h"
#include "terminal/terminal_view.h"
#include "text/encoding_option.h"
#include "text/escape.h"

namespace {

struct ViewOptions {
    EntrySourceOptions source;
    std::string size;
    std::string encoding;
    std::string key;
    bool window = false;
    bool ignore_case = false;         // -i: smart case, as less
    bool ignore_case_always = false;  // -I
};

// The front end ERRTXT_FRONT_END names: "terminal" (also when it is not set
// or empty) or "window"; false with `message` set for anything else.
bool front_end_from_environment(bool& window, std::string& message) {
    const char* name = std::getenv("ERRTXT_FRONT_END");
    if (name == nullptr || name[0] == '\0' || std::string(name) == "terminal") return true;
    if (std::string(name) == "window") {
        window = true;
        return true;
    }
    message =
        "ERRTXT_FRONT_END is '" + text::printable_text(name) + "'; it names terminal or window";
    return false;
}

int run_view(const ViewOptions& options) {
    TerminalViewRequest request;
    request.key = options.key;
    request.case_mode = options.ignore_case_always ? CaseMode::IGNORED
                        : options.ignore_case      ? CaseMode::SMART
                                                   : CaseMode::SIGNIFICANT;
    std::string message;
    if (!options.size.empty()) {
        ViewportSize size;
        if (!parse_viewport_size(options.size, size, message)) return usage_error("view", message);
        request.cap = size;
    }
    if (!check_entry_source(options.source, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    request.file = options.source.file;
    request.module = options.source.module;
    if (!text::choose_encoding(options.encoding, request.encoding, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    bool window = options.window;
    if (!window && !front_end_from_environment(window, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    if (window) {
        const TerminalViewEntry view_in_window = load_window_front_end(message);
        if (view_in_window == nullptr) {
            print_message(message);
            return EXIT_USAGE_OR_FAILURE;
        }
        const int status = view_in_window(&request);
        if (!request.message.empty()) print_message(request.message);
        return status;
    }
    if (!isatty(STDOUT_FILENO)) {
        print_message("view needs a terminal on standard output; use errtxt show");
        return EXIT_USAGE_OR_FAILURE;
    }
    const TerminalViewEntry view = load_terminal_front_end(message);
    if (view == nullptr) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    const int status = view(&request);
    if (!request.message.empty()) print_message(request.message);
    return status;
}

void add_view_command(CLI::App& app, CommandRunner& run) {
    auto options = std::make_shared<ViewOptions>();
    CLI::App* view = app.add_subcommand(
        "view", "Show an entry in the terminal help viewer (keys as in less; q closes)");
    view->add_flag("--window", options->window,
                   "Show it in a desktop window (also with ERRTXT_FRONT_END=window)");
    view->add_flag("-i,--ignore-case", options->ignore_case,
                   "Searches ignore case unless the pattern has capitals (as less -i)");
    view->add_flag("-I,--IGNORE-CASE", options->ignore_case_always,
                   "Searches ignore case always (as less -I)");
    add_size_option(*view, options->size, "The largest size of the viewport");
    add_encoding_option(*view, options->encoding);
    add_entry_source_options(*view, options->source);
    view->add_option("KEY", options->key, "Key of the entry")->required();
    view->callback([options, &run] { run = [options] { return run_view(*options); }; });
}

const CommandRegistration registration{20, "view", add_view_command};

}  // namespace
