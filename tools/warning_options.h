// The -W choices of check (and of any front end that reports findings):
// -Wno-NAME silences one kind of warning, -Werror makes every warning an
// error, -Werror=NAME one kind.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tools/findings.h"

struct WarningOptions {
    std::set<FindingKind> silenced;  // warnings of these kinds are dropped
    bool all_errors = false;         // every warning counts as an error
    std::set<FindingKind> errors;    // warnings of these kinds count as errors
};

// Reads one -W option's value ("no-lone-cr", "error", "error=lone-cr");
// false, with `reason` set, for a value that names no kind.
bool add_warning_option(std::string_view value, WarningOptions& options, std::string& reason);

// A finding after the options: kept, as an error when promoted.
struct Reported {
    Finding finding;
    bool promoted = false;  // a warning counted as an error by -Werror
};

// The findings the options keep, in their order.
std::vector<Reported> apply_warning_options(std::vector<Finding> findings,
                                            const WarningOptions& options);
