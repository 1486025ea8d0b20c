// Exit statuses of the errtxt program, as grep has them. The commands
// (cli/) and the terminal front end (terminal/) both end with them.
#pragma once

inline constexpr int EXIT_SHOWN = 0;             // an entry was shown or found; no finding
inline constexpr int EXIT_NOT_FOUND = 1;         // the key was not found; a finding was reported
inline constexpr int EXIT_USAGE_OR_FAILURE = 2;  // a usage error or a failure
