// The author tools' analysis of any file, its claims held against
// lookup_entry run on the whole file, and its reports safe for a terminal.
//
// Input: the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "fuzz/chopped_source.h"
#include "fuzz/fuzz_input.h"
#include "lookup/entry_lookup.h"
#include "test_support/terminal_safety.h"
#include "tools/diagnostic_report.h"
#include "tools/entry_analysis.h"
#include "tools/entry_listing.h"
#include "tools/file_check.h"

namespace {

struct Shown {
    bool found = false;
    std::string text;
};

// What a viewport shows for `key`: lookup_entry over the file from its start.
Shown look_up_afresh(const std::string& file, const std::string& key) {
    static LineBuffer line_buffer;
    static TextBuffer text_buffer;
    static auto stream = std::make_unique<TextStream>();
    char entry_key[ENTRY_KEY_SIZE] = {};
    std::memcpy(entry_key, key.data(), key.size());
    ChoppedSource source(file, std::nullopt, 0);
    stream->open_source(source);
    std::int32_t length = 0;
    Shown shown;
    shown.found = lookup_entry(entry_key, *stream, line_buffer, text_buffer, length);
    shown.text.assign(text_buffer, static_cast<std::size_t>(length));
    stream->close();
    return shown;
}

// Each key once per file: many entries share a key, or its beginnings.
std::map<std::string, Shown> looked_up;

const Shown& look_up(const std::string& file, std::string_view key) {
    auto found = looked_up.find(std::string(key));
    if (found == looked_up.end())
        found = looked_up.emplace(key, look_up_afresh(file, std::string(key))).first;
    return found->second;
}

void check_entry(const std::string& file, const FileAnalysis& analysis, const EntryInfo& entry) {
    fuzz_check(entry.line >= 1 && static_cast<std::size_t>(entry.line) <= analysis.lines.size(),
               "an entry line is a line of the file");
    if (!entry.key_too_long) {
        fuzz_check(entry.key().size() <= MAX_KEY_LENGTH, "a key that is not too long fits a key");
        fuzz_check(entry.key().find('\0') == std::string::npos, "a key ends at a NUL");
        const Shown& own = look_up(file, entry.key());
        fuzz_check(own.found == entry.lookup_found, "the key is found as the analysis says");
        fuzz_check(own.text == analysis.shown_text_of(entry),
                   "the key shows the text the analysis says");
    }
    if (entry.shown) {
        fuzz_check(!entry.key_too_long && entry.lookup_found, "a shown entry is found by its key");
        fuzz_check(analysis.walked_text_of(entry) == analysis.shown_text_of(entry),
                   "the walked text is the shown text");
    }
    if (entry.reachable) {
        fuzz_check(entry.reaching_key().size() <= MAX_KEY_LENGTH, "a reaching key fits a key");
        const Shown& reached = look_up(file, entry.reaching_key());
        fuzz_check(reached.found, "the reaching key finds a piece");
        // Its text begins with the entry line, up to a NUL and the search's
        // piece limit.
        const std::string line(analysis.lines[static_cast<std::size_t>(entry.line) - 1].text);
        const std::string start = line.substr(0, std::min(line.find('\0'), SEARCH_READ_LIMIT - 1));
        fuzz_check(reached.text.compare(0, start.size(), start) == 0,
                   "the reaching key shows the entry line");
        if (entry.shown)
            fuzz_check(reached.text == analysis.shown_text_of(entry),
                       "the reaching key shows the entry");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const FileAnalysis analysis = analyse_error_file(file);
    looked_up.clear();
    for (const EntryInfo& entry : analysis.entries) check_entry(file, analysis, entry);

    const std::vector<Reported> findings =
        apply_warning_options(check_error_file(file, nullptr, {}), {});
    fuzz_check(first_control(format_text("ERROR.TXT", findings, false)).empty(),
               "check's report is safe for a terminal");
    MachineReport machine;
    machine.add_file("ERROR.TXT", findings);
    fuzz_check(first_control(machine.json()).empty(), "check's JSON is safe for a terminal");
    fuzz_check(first_control(machine.sarif()).empty(), "check's SARIF is safe for a terminal");
    fuzz_check(first_control(entry_table(analysis)).empty(), "list's table is safe for a terminal");
    fuzz_check(first_control(entry_json(analysis)).empty(), "list's JSON is safe for a terminal");

    // The commands analyse without the texts and the record of lines, and
    // are told how far each pass has read: the same findings and rows.
    const AnalysisOptions commands_way{
        .keep_texts = false, .done_before = [size](std::size_t offset) {
            fuzz_check(offset <= size, "a pass tells of bytes of the file");
        }};
    const std::vector<Reported> lean =
        apply_warning_options(check_error_file(file, nullptr, commands_way), {});
    fuzz_check(format_text("ERROR.TXT", lean, false) == format_text("ERROR.TXT", findings, false),
               "check finds the same without the texts");
    const FileAnalysis lean_analysis = analyse_error_file(file, commands_way);
    fuzz_check(entry_table(lean_analysis) == entry_table(analysis),
               "list's table is the same without the texts");
    fuzz_check(entry_json(lean_analysis) == entry_json(analysis),
               "list's JSON is the same without the texts");
    return 0;
}
