#include "tools/raw_scan.h"

#include <cstring>

// This scan reads the raw bytes once, apart from the text stream, because
// the pieces the stream delivers carry no mark of what these facts are about:
// a lone CR or a 0x1A inside the file arrives as an ordinary byte of its line,
// a dropped final 0x1A leaves no trace, and a NUL looks like the end of the
// piece. What each of them costs a viewport is still taken from the pieces.
// The lines' offsets let a lookup start at any piece (see entry_analysis.cpp),
// and a byte order mark is invisible in an editor but not to the lookup.
RawFacts scan_raw_bytes(std::string_view bytes, RawDetail detail) {
    const bool full = detail == RawDetail::full;
    RawFacts facts;
    facts.byte_order_mark = bytes.substr(0, 3) == UTF8_BYTE_ORDER_MARK;
    // A 0x1A that is the file's last byte ends the file before it.
    const std::size_t end = !bytes.empty() && bytes.back() == '\x1a' ? bytes.size() - 1 : bytes.size();
    if (!full) {
        // The summary needs only the line ends. The last line has no LF
        // after it, so no CR of it is part of a CR LF: its length is its bytes.
        std::size_t line_ends = 0, line_begin = 0;
        for (const char* at = bytes.data(); line_begin < end; ++line_ends) {
            const void* found = std::memchr(at + line_begin, '\n', end - line_begin);
            if (found == nullptr) break;
            line_begin = static_cast<std::size_t>(static_cast<const char*>(found) - at) + 1;
        }
        const std::size_t last_length = end - line_begin;
        facts.line_count = static_cast<int>(line_ends + (last_length > 0 ? 1 : 0));
        facts.last_line_unended = last_length > 0;
        facts.last_line_length = last_length;
        return facts;
    }
    facts.line_starts.push_back(0);
    int line = 1;
    std::size_t column = 0;
    for (std::size_t i = 0; i < end; ++i) {
        const char byte = bytes[i];
        if (byte == '\n') {
            if (full) facts.line_starts.push_back(i + 1);
            ++line;
            column = 0;
            continue;
        }
        if (byte == '\r' && i + 1 < end && bytes[i + 1] == '\n') continue;   // part of a CR LF
        if (full) {
            if (byte == '\r') facts.lone_crs.push_back({line, column});
            if (byte == '\x1a') facts.inner_end_marks.push_back({line, column});
            if (byte == '\0') facts.nuls.push_back({line, column});
        }
        ++column;
    }
    facts.line_count = column > 0 ? line : line - 1;
    if (full) facts.line_starts.resize(static_cast<std::size_t>(facts.line_count));
    facts.last_line_unended = column > 0;
    facts.last_line_length = column;
    return facts;
}
