// ERRTXT_SCAN, which forces the lookup's scan path for a run: the program
// refuses a value that names no path, or a path this processor lacks,
// before it runs anything (the module, loaded later, cannot say so and
// would scan with the widest path).
#pragma once

#include <optional>
#include <string>

// The sentence that refuses the variable's value, or nothing when it is
// unset, empty or the name of a path this processor runs.
std::optional<std::string> scan_variable_refusal();
