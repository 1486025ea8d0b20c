// The author tools' analysis of any file, each answer held against
// lookup_entry run on the same bytes (tools/lookup_oracle.h), and its
// reports safe for a terminal.
//
// Input: the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "lookup/entry_lookup.h"
#include "test_support/terminal_safety.h"
#include "tools/check_report.h"
#include "tools/entry_listing.h"
#include "tools/file_analysis.h"
#include "tools/lookup_oracle.h"

namespace {

// The keys to hold against the lookup: every entry's, the keys that reach
// entries, and the beginnings of each line's search pieces.
std::vector<std::string> keys_of(const FileAnalysis& analysis) {
    const FileModel& model = analysis.model();
    std::vector<std::string> keys;
    for (std::size_t e = 0; e < model.entries().size(); ++e) {
        const Entry& entry = model.entries()[e];
        if (!entry.key_too_long) keys.emplace_back(entry.key);
        const EntryLookup lookup = analysis.lookups().of(e);
        if (lookup.reachable) keys.emplace_back(lookup.reaching_key);
    }
    for (int line = 1; line <= model.line_count() && keys.size() < 2000; ++line) {
        const std::string_view text = model.text_of(line);
        for (std::size_t column = 0; column < text.size(); column += SEARCH_READ_LIMIT - 1) {
            std::string key(text.substr(column, 1 + (line + column) % MAX_KEY_LENGTH));
            key = key.substr(0, key.find('\0'));
            if (!key.empty()) keys.push_back(key);
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    const FileAnalysis analysis(file, text::TextCodec::open("auto"));
    const FileModel& model = analysis.model();

    KeyFinds keys(model);
    const std::vector<std::string> asked = keys_of(analysis);
    for (const std::string& key : asked) keys.want(key);
    keys.resolve();
    for (const std::string& key : asked) {
        const std::string differs = disagreement(model, keys, key, lookup_on(file, key, 7, 3));
        fuzz_check(differs.empty(), "the analysis answers for a key what the lookup answers");
    }
    fuzz_check(disagreement(model, keys, "", lookup_on(file, "")).empty(),
               "the empty key takes the file's first piece");
    for (std::size_t e = 0; e < model.entries().size(); ++e) {
        const Entry& entry = model.entries()[e];
        const EntryLookup lookup = analysis.lookups().of(e);
        fuzz_check(entry.line >= 1 && entry.line <= model.line_count(),
                   "an entry line is a line of the file");
        if (!entry.key_too_long) {
            fuzz_check(entry.key.find('\0') == std::string_view::npos, "a key ends at a NUL");
            const LookupAnswer searched = keys.answer(entry.key);
            fuzz_check(lookup.by_key.found == searched.found, "the entry's answer is its key's");
            fuzz_check(
                !searched.found || (lookup.by_key.line == searched.line &&
                                    lookup.by_key.column == searched.column &&
                                    lookup.by_key.text == searched.text),
                "the entry's text, as the checks read it, is what its key's search collects");
        }
        if (lookup.reachable) {
            const OracleAnswer reached = lookup_on(file, lookup.reaching_key);
            fuzz_check(reached.found && reached.text == model.text_bytes_from(entry.line, 0),
                       "the reaching key shows the entry from its line");
        }
    }

    const std::vector<Reported> findings = analysis.reported({});
    fuzz_check(first_control(format_text("ERROR.TXT", findings, false)).empty(),
               "check's report is safe for a terminal");
    MachineReport machine;
    machine.add_file("ERROR.TXT", findings, [&analysis](int line, std::size_t column) {
        return analysis.character_column(line, column);
    });
    fuzz_check(first_control(machine.json()).empty(), "check's JSON is safe for a terminal");
    fuzz_check(first_control(machine.sarif()).empty(), "check's SARIF is safe for a terminal");
    fuzz_check(first_control(entry_table(analysis)).empty(), "list's table is safe for a terminal");
    fuzz_check(first_control(entry_json(analysis)).empty(), "list's JSON is safe for a terminal");
    return 0;
}
