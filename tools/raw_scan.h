// Facts about an error text file's raw bytes that a read piece does not
// mark: where a lone CR, a 0x1A before the file's end and a NUL stand, and
// whether the last line has a line end.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// A byte of the file by its 1-based line and 0-based byte within the line.
// Within a line the stream delivers every raw byte unchanged, so the byte
// number is the same in the raw file and in the line the stream delivers.
struct ByteMark {
    int line = 0;
    std::size_t column = 0;
};

struct RawFacts {
    int line_count = 0;                      // lines, a last one without a line end included
    std::vector<ByteMark> lone_crs;          // CRs not followed by LF: shown as text
    std::vector<ByteMark> inner_end_marks;   // 0x1A bytes that are not the file's last byte: shown as text
    std::vector<ByteMark> nuls;              // NUL bytes
    bool last_line_unended = false;          // the file's last line has no line end
    std::size_t last_line_length = 0;        // bytes of that line (a final 0x1A not counted)
};

RawFacts scan_raw_bytes(std::string_view bytes);
