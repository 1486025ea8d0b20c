// errtxt show [--raw | --screen] [--size COLSxROWS] [--trace] [--] KEY...
//
// The help viewer host, headless: a viewport for each key in turn, each
// closed before the next, and what the viewport showed on standard output.
// Message boxes are lines on standard error (the platform's headless
// presenter).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "host/command_registry.h"
#include "host/exit_status.h"
#include "host/message_trace.h"
#include "host/screen_renderer.h"
#include "host/size_option.h"
#include "host/viewport_host.h"

namespace {

struct ShowOptions {
    bool raw = false;
    bool screen = false;
    bool trace = false;
    std::string size;
    std::vector<std::string> keys;
};

void write_out(const std::string& bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void write_viewport(const ViewportHost& host, const ShowOptions& options) {
    if (options.raw) {
        write_out(host.editor_text());
    } else if (options.screen) {
        write_out(picture_text(picture_current_surface()));
    } else {
        for (const std::string& line : host.editor_lines()) {
            write_out(line);
            write_out("\n");
        }
    }
}

int run_show(const ShowOptions& options) {
    ViewportSize size = DEFAULT_VIEWPORT_SIZE;
    std::string message;
    if (!options.size.empty() && !parse_viewport_size(options.size, size, message)) {
        std::fprintf(stderr, "errtxt: %s\n", message.c_str());
        return EXIT_USAGE_OR_FAILURE;
    }

    ViewportHost host;
    std::optional<MessageTrace> trace;
    if (options.trace) {
        trace.emplace(stderr, [&host](WindowHandle window) { return host.describe_window(window); });
        host.set_trace_listener([&trace](const TraceEvent& event) { trace->record(event); });
        host.set_note_listener([&trace](const std::string& note) { trace->note(note); });
    }
    if (!host.load(message)) {
        std::fprintf(stderr, "errtxt: %s\n", message.c_str());
        return EXIT_USAGE_OR_FAILURE;
    }
    host.fit_surface_to_viewport(size);

    int worst = EXIT_SHOWN;
    for (const std::string& key : options.keys) {
        const ViewportResult result = host.open_viewport(key);
        switch (result.outcome) {
        case ViewportOutcome::Shown:
            write_viewport(host, options);
            break;
        case ViewportOutcome::NotFound:
            worst = std::max(worst, EXIT_NOT_FOUND);
            break;
        case ViewportOutcome::Refused:
            std::fflush(stdout);
            std::fprintf(stderr, "errtxt: %s: ZORMain answered %u: %s\n", key.c_str(),
                         result.status, describe_zor_main_status(result.status).c_str());
            worst = std::max(worst, EXIT_USAGE_OR_FAILURE);
            break;
        }
        host.close_viewport();
    }
    std::fflush(stdout);
    return worst;
}

void add_show_command(CLI::App& app, CommandRunner& run) {
    auto options = std::make_shared<ShowOptions>();
    CLI::App* show = app.add_subcommand(
        "show", "Show entries through the module in a viewport, without a terminal");
    CLI::Option* raw =
        show->add_flag("--raw", options->raw, "Print the edit control's bytes exactly");
    CLI::Option* screen = show->add_flag(
        "--screen", options->screen, "Print a text picture of the help window and its viewport");
    raw->excludes(screen);
    show->add_option("--size", options->size, "The viewport's size (default 76x16)")
        ->type_name("COLSxROWS");
    show->add_flag("--trace", options->trace,
                   "Write every message sent, posted and dispatched to standard error");
    show->add_option("KEY", options->keys, "Keys of the entries, one viewport each")
        ->required();
    show->callback([options, &run] { run = [options] { return run_show(*options); }; });
}

const CommandRegistration registration{10, add_show_command};

}  // namespace
