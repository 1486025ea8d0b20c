// How `errtxt check` writes its findings: as compilers write diagnostics,
// as JSON, or as SARIF 2.1.0 for code-scanning services; and the -W options
// that silence warnings or make them errors.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/file_check.h"

// -Wno-NAME, -Werror and -Werror=NAME.
struct WarningOptions {
    std::set<FindingKind> silenced;  // warnings of these kinds are dropped
    bool all_errors = false;         // every warning counts as an error
    std::set<FindingKind> errors;    // warnings of these kinds count as errors
};

// Reads one -W option's value ("no-lone-cr", "error", "error=lone-cr");
// false, with `reason` set, for a name that names no kind.
bool add_warning_option(std::string_view value, WarningOptions& options, std::string& reason);

// A finding after the options: dropped, or kept, as an error when promoted.
struct Reported {
    Finding finding;
    bool promoted = false;  // a warning counted as an error by -Werror
};

std::vector<Reported> apply_warning_options(std::vector<Finding> findings,
                                            const WarningOptions& options);

// "FILE:LINE:COLUMN: error: message [-Wname]" per finding (a promoted
// warning tagged [-Werror=name]), then a "note:" line for each related
// place and one naming the fix, then the summary: "FILE: no findings" or
// the counts, "FILE: 1 error, 2 warnings" (a count of zero left out). With
// `colour`, escape sequences as compilers use them on a terminal.
std::string format_text(std::string_view file_name, const std::vector<Reported>& findings,
                        bool colour);

// JSON and SARIF hold the findings of every file checked and are written
// once, at the end.
class MachineReport {
public:
    void add_file(std::string_view file_name, const std::vector<Reported>& findings);
    // A JSON array, one object per file: {"file", "errors", "warnings",
    // "diagnostics": [{"kind", "name", "option", "message", "line",
    // "column", "fix", "key" (and "key_bytes", hex, when the key is not
    // UTF-8), "notes": [{"line", "column", "message"}]}]}.
    std::string json() const;
    // A SARIF 2.1.0 log: one run, the tool "errtxt" with one rule per kind.
    std::string sarif() const;

private:
    struct File {
        std::string name;
        std::vector<Reported> findings;
    };
    std::vector<File> files_;
};
