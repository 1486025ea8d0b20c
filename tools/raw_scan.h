// Facts about an error text file's raw bytes that a read piece does not
// tell: how many lines it has, whether the last one has a line end, and
// whether the file begins with a UTF-8 byte order mark. The analysis takes
// them from its lines (raw_lines.h).
#pragma once

#include <cstddef>

struct RawFacts {
    int line_count = 0;                // lines, a last one without a line end included
    bool last_line_unended = false;    // the file's last line has no line end
    std::size_t last_line_length = 0;  // bytes of that line (a final 0x1A not counted)
    bool byte_order_mark = false;      // the file begins with EF BB BF
};

// The three bytes by which a UTF-8 byte order mark begins a file.
inline constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
