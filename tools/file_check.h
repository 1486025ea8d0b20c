// `errtxt check`: the traps of an error text file that no error reveals,
// where a viewport would show a wrong or shortened text and nothing says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/entry_analysis.h"

enum class Severity { WARNING, ERROR };

// In the order in which findings on the same line are listed.
enum class FindingKind {
    NO_ENTRY,
    BYTE_ORDER_MARK,
    KEY_TOO_LONG,
    KEY_SHADOWED,
    KEY_NOT_FOUND,
    TEXT_CUT,
    TEXT_ENDED_BY_PIECE,
    UNENDED_LAST_LINE,
    NUL_BYTE,
    EXTRA_EMPTY_LINE,
    SEPARATOR_LOOK_ALIKE,
    LONE_CR,
    INNER_END_MARK,
};

struct Finding {
    int line = 0;   // 1-based
    Severity severity = Severity::WARNING;
    FindingKind kind = FindingKind::NO_ENTRY;
    std::string text;   // the message, without file, line and severity
};

// The findings of an analysed file, sorted by line and, on one line, by kind.
std::vector<Finding> check_error_file(const FileAnalysis& analysis);

// The findings as compilers write them, one a line,
// "FILE:LINE: error: text" or "FILE:LINE: warning: text", then a summary
// line: "FILE: no findings", or the counts, as "FILE: 1 error, 2 warnings"
// (a count of zero left out).
std::string format_findings(std::string_view file_name, const std::vector<Finding>& findings);
