// errtxt lookup [--raw] FILE [--] KEY
//
// The entry lookup alone, on a named error text file: the entry text
// exactly as a viewport would get it. By default its lines, each ending with
// a newline; with --raw the bytes themselves.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "cli/command_registry.h"
#include "cli/entry_lines.h"
#include "cli/program_message.h"
#include "cli/standard_output.h"
#include "lookup/entry_lookup.h"
#include "lookup/text_stream.h"
#include "outcome/exit_status.h"
#include "outcome/failure_reason.h"
#include "text/encoding_option.h"
#include "text/escape.h"
#include "text/text_codec.h"

namespace {

struct LookupOptions {
    bool raw = false;
    std::string file;
    std::string key;
};

// The stream and the buffers are as large as a viewport's; keep them out of
// the stack.
TextStream errorFile;
LineBuffer lineBuffer;
TextBuffer textBuffer;

int run_lookup(const LookupOptions& options) {
    if (options.key.size() > MAX_KEY_LENGTH) {
        print_message("the key \"" + text::cut_key(options.key) + "\" has " +
                      std::to_string(options.key.size()) + " bytes; a key has at most " +
                      std::to_string(MAX_KEY_LENGTH));
        return EXIT_USAGE_OR_FAILURE;
    }
    if (options.key.find('\0') != std::string::npos) {
        print_message("a key cannot hold a NUL byte");
        return EXIT_USAGE_OR_FAILURE;
    }
    char entryKey[ENTRY_KEY_SIZE] = {};
    std::memcpy(entryKey, options.key.data(), options.key.size());

    int error = errorFile.open(options.file.c_str());
    if (error != 0) {
        print_message(options.file + ": " + failure_reason(error));
        return EXIT_USAGE_OR_FAILURE;
    }
    std::int32_t textLength = 0;
    const bool found = lookup_entry(entryKey, errorFile, lineBuffer, textBuffer, textLength);
    const bool read_failed = errorFile.failed();
    const int read_error = errno;  // set by the read that failed
    errorFile.close();
    if (read_failed) {
        // What was collected before the failure is not the whole entry.
        print_message(options.file + ": " + std::strerror(read_error));
        return EXIT_USAGE_OR_FAILURE;
    }
    if (!found) return EXIT_NOT_FOUND;

    const std::string_view text(textBuffer, static_cast<std::size_t>(textLength));
    StandardOutput out;
    if (options.raw) {
        if (!out.write(text) || !out.flush()) return out.report();
        return EXIT_SHOWN;
    }
    // A terminal gets characters, decoded in the encoding that show would use.
    const bool to_terminal = isatty(STDOUT_FILENO) != 0;
    std::string encoding(text::TextCodec::AUTO);
    std::string message;
    if (to_terminal && !text::choose_encoding("", encoding, message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    EntryLines lines(to_terminal, encoding, false);
    if (!lines.open(message)) {
        print_message(message);
        return EXIT_USAGE_OR_FAILURE;
    }
    if (!lines.write(out, text, split_lines(text)) || !out.flush()) return out.report();
    if (const std::string missing = lines.missing_sentence(); !missing.empty())
        print_message(missing);
    return EXIT_SHOWN;
}

void add_lookup_command(CLI::App& app, CommandRunner& run) {
    auto options = std::make_shared<LookupOptions>();
    CLI::App* lookup = app.add_subcommand(
        "lookup", "Look up the entry of KEY in an error text file and print its text");
    lookup->add_flag("--raw", options->raw,
                     "Print the entry text's bytes exactly, line ends as collected");
    lookup->add_option("FILE", options->file, "The error text file")->required();
    lookup
        ->add_option("KEY", options->key,
                     "The key: the entry is the first line that begins with it (at most 15 bytes; "
                     "empty finds the first line)")
        ->required();
    lookup->callback([options, &run] { run = [options] { return run_lookup(*options); }; });
}

const CommandRegistration registration{30, "lookup", add_lookup_command};

}  // namespace
