// Counts of the work the author tools do, so that tests can tell that the
// cost of a check grows with the file's size and not faster: each step that
// makes a piece, walks a text or probes the key map adds to these counters.
#pragma once

#include <cstdint>

struct ToolWork {
    std::uint64_t lines = 0;         // lines the model split
    std::uint64_t pieces = 0;        // pieces the model made
    std::uint64_t walk_steps = 0;    // pieces a text's walk tested
    std::uint64_t keys_probed = 0;   // look-ups in the key map
    std::uint64_t bytes_judged = 0;  // bytes the line checks looked at

    std::uint64_t total() const { return lines + pieces + walk_steps + keys_probed + bytes_judged; }
};

// The counters of this process (the tools run on one thread). Inline, as
// every piece counts: a call for each would cost more than the count.
inline ToolWork process_tool_work;
inline ToolWork& tool_work() { return process_tool_work; }
