// Counts of the work the author tools do, so that tests can tell that the
// cost of a check grows with the file's size and not faster: each step that
// visits a piece or compares bytes adds to these counters.
#pragma once

#include <cstdint>

struct ToolWork {
    std::uint64_t pieces_read = 0;     // reads of the text stream by the analysis
    std::uint64_t pieces_visited = 0;  // pieces looked at again while judging bytes and lines
    std::uint64_t bytes_compared = 0;  // bytes compared while reading and matching keys
    std::uint64_t bytes_read = 0;      // bytes the analysis's streams took from the file
    std::uint64_t keys_probed = 0;     // look-ups and insertions in the index of first pieces

    std::uint64_t total() const {
        return pieces_read + pieces_visited + bytes_compared + bytes_read + keys_probed;
    }
};

// The counters of this process (the tools run on one thread). Inline, as
// every read piece counts: a call for each would cost more than the count.
inline ToolWork process_tool_work;
inline ToolWork& tool_work() { return process_tool_work; }
