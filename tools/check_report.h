// The reports of `errtxt check`, printers of the same findings: as compilers
// write diagnostics, as JSON, or as SARIF 2.1.0 for code-scanning services.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/warning_options.h"

// "FILE:LINE:COLUMN: error: message [-Wname]" per finding (a promoted
// warning tagged [-Werror=name]), then a "note:" line for each related
// place and one naming the fix, then the summary: "FILE: no findings" or
// the counts, "FILE: 1 error, 2 warnings" (a count of zero left out). With
// `colour`, escape sequences as compilers use them on a terminal.
std::string format_text(std::string_view file_name, const std::vector<Reported>& findings,
                        bool colour);

// The character column (1-based) of a 1-based byte column of a line.
using CharacterColumn = std::function<std::size_t(int line, std::size_t column)>;

// JSON and SARIF hold the findings of every file checked and are written
// once, at the end.
class MachineReport {
public:
    // `columns` gives the columns SARIF counts in (characters), for the
    // file's findings and notes, while the file's analysis lasts.
    void add_file(std::string_view file_name, const std::vector<Reported>& findings,
                  const CharacterColumn& columns);
    // A JSON array, one object per file: {"file" (and "file_bytes", hex,
    // when the name is not UTF-8), "errors", "warnings", "diagnostics":
    // [{"kind", "name", "option", "message", "line", "column" (a byte
    // column), "fix", "key" (and "key_bytes"), "notes": [{"line", "column",
    // "message"}]}]}.
    std::string json() const;
    // A SARIF 2.1.0 log: one run, the tool "errtxt" with one rule per kind,
    // columns counted in Unicode code points (columnKind).
    std::string sarif() const;

private:
    struct File {
        std::string name;
        std::vector<Reported> findings;
        // The character columns of each finding, then of its notes.
        std::vector<std::vector<std::size_t>> character_columns;
    };
    std::vector<File> files_;
};
