// errtxt show [--raw | --screen] [--size COLSxROWS] [--encoding NAME] [--trace]
//             [--file PATH] [--module NAME|PATH] [--] KEY...
//
// The help viewer host, headless: a viewport for each key in turn, each
// closed before the next, and what the viewport showed on standard output,
// with a header line before each entry when there are several keys (as head
// has for several files), unless --raw. Message boxes are lines on standard
// error (the platform's headless presenter).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/entry_lines.h"
#include "cli/entry_source_options.h"
#include "cli/program_message.h"
#include "cli/shared_options.h"
#include "cli/size_option.h"
#include "cli/standard_output.h"
#include "cli/usage_errors.h"
#include "host/message_trace.h"
#include "host/open_file_watch.h"
#include "host/screen_renderer.h"
#include "host/viewport_host.h"
#include "outcome/exit_status.h"
#include "text/encoding_option.h"
#include "text/escape.h"

namespace {

struct ShowOptions {
    bool raw = false;
    bool screen = false;
    bool trace = false;
    EntrySourceOptions source;
    std::string size;
    std::string encoding;
    std::vector<std::string> keys;
};

bool write_viewport(const ViewportHost& host, const ShowOptions& options, EntryLines& lines,
                    StandardOutput& out) {
    if (options.raw) return out.write(host.editor_text());
    if (options.screen) return out.write(picture_text(picture_current_surface()));
    const std::vector<std::string> editor_lines = host.editor_lines();
    return lines.write(out, host.editor_text(),
                       std::vector<std::string_view>(editor_lines.begin(), editor_lines.end()));
}

// The trace on standard error: messages, calls, and the files the process
// opened and closed between them.
class ShowTrace {
public:
    explicit ShowTrace(ViewportHost& host)
        : trace_(stderr, [&host](WindowHandle window) { return host.describe_window(window); }) {
        host.set_trace_listener([this, &host](const TraceEvent& event) {
            look_at_files(event.kind != TRACE_POSTED && event.phase == TRACE_END ? event.depth + 1
                                                                                 : event.depth);
            // Under auto the edit control chooses the encoding on the text
            // that each import gives it; the choice is told inside the import.
            if (event.kind == TRACE_SENT && event.phase == TRACE_END &&
                (event.message & 0xFFFFu) == ED_IMPORT && host.encoding() == "auto") {
                const char* chosen = edit_query_encoding(event.window);
                if (chosen != nullptr)
                    trace_.event(event.depth + 1, std::string("encoding ") + chosen + " (auto)");
            }
            trace_.record(event);
        });
        host.set_call_listener([this](const CallEvent& event) {
            look_at_files(event.phase == TRACE_END ? event.depth + 1 : event.depth);
            trace_.record_call(event);
        });
        host.set_note_listener([this](const std::string& note) {
            look_at_files(0);
            trace_.note(note);
        });
    }

    void look_at_files(std::uint32_t depth) {
        for (const std::string& change : files_.changes()) trace_.event(depth, change);
    }

private:
    MessageTrace trace_;
    OpenFileWatch files_;
};

int run_show(const ShowOptions& options) {
    ViewportSize size = DEFAULT_VIEWPORT_SIZE;
    std::string message;
    if (!options.size.empty() && !parse_viewport_size(options.size, size, message)) {
        return usage_error("show", message);
    }
    if (!check_entry_source(options.source, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }

    std::string encoding;
    if (!text::choose_encoding(options.encoding, encoding, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }

    EntryLines lines(isatty(STDOUT_FILENO) != 0, encoding, !options.encoding.empty());
    if (!options.raw && !options.screen && !lines.open(message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }

    StandardOutput out;
    // The trace outlives the host: the host's end (the help viewer window
    // destroyed) is part of the conversation.
    std::optional<ShowTrace> trace;
    ViewportHost host;
    if (options.trace) trace.emplace(host);
    if (!load_entry_source(host, options.source, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    host.fit_surface_to_viewport(size);
    host.set_encoding(encoding);

    const bool headers = options.keys.size() > 1 && !options.raw;
    bool written = false;
    int worst = EXIT_SHOWN;
    for (const std::string& key : options.keys) {
        const ViewportResult result = host.open_viewport(key);
        switch (result.outcome) {
            case ViewportOutcome::SHOWN:
                if (headers && !out.write(std::string(written ? "\n" : "") + "==> " +
                                          text::printable_text(key) + " <==\n"))
                    return out.report();
                if (!write_viewport(host, options, lines, out)) return out.report();
                written = true;
                break;
            case ViewportOutcome::NOT_FOUND:
                if (!out.flush()) return out.report();
                print_message(not_found_sentence(key, host));
                worst = std::max(worst, EXIT_NOT_FOUND);
                break;
            case ViewportOutcome::REFUSED: {
                // What was shown before comes before the message.
                if (!out.flush()) return out.report();
                std::string named = text::cut_key(key);
                if (named.size() < key.size())
                    named += " (" + std::to_string(key.size()) + " bytes)";
                print_message(named + ": ZORMain answered " + std::to_string(result.status) + ": " +
                              describe_zor_main_status(result.status));
                worst = std::max(worst, EXIT_USAGE_OR_FAILURE);
                break;
            }
        }
        host.close_viewport();
        if (trace) trace->look_at_files(0);
    }
    if (!out.flush()) return out.report();
    if (const std::string missing = lines.missing_sentence(); !missing.empty())
        print_message(missing);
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
    add_size_option(*show, options->size, "The viewport's size (default 76x16)");
    add_encoding_option(*show, options->encoding);
    show->add_flag("--trace", options->trace,
                   "Write every message and platform call of the module, and the file's open "
                   "and close, to standard error");
    add_entry_source_options(*show, options->source);
    show->add_option("KEY", options->keys, "Keys of the entries, one viewport each")->required();
    show->callback([options, &run] { run = [options] { return run_show(*options); }; });
}

const CommandRegistration registration{10, "show", add_show_command};

}  // namespace
