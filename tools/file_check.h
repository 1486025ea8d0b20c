// `errtxt check`: the traps of an error text file that no error reveals,
// where a viewport would show a wrong or shortened text and nothing says so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/entry_analysis.h"

enum class Severity { warning, error };

// In the order in which findings on the same line are listed.
enum class FindingKind {
    no_entry,
    byte_order_mark,
    key_too_long,
    key_shadowed,
    key_not_found,
    text_cut,
    text_ended_by_piece,
    unended_last_line,
    nul_byte,
    extra_empty_line,
    separator_look_alike,
    lone_cr,
    inner_end_mark,
};

struct Finding {
    int line = 0;   // 1-based
    Severity severity = Severity::warning;
    FindingKind kind = FindingKind::no_entry;
    std::string text;   // the message, without file, line and severity
};

// The findings of an analysed file, sorted by line and, on one line, by kind.
std::vector<Finding> check_error_file(const FileAnalysis& analysis);

// The findings as compilers write them, one a line,
// "FILE:LINE: error: text" or "FILE:LINE: warning: text", then a summary
// line: "FILE: no findings", or the counts, as "FILE: 1 error, 2 warnings"
// (a count of zero left out).
std::string format_findings(std::string_view file_name, const std::vector<Finding>& findings);
