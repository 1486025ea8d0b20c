// Facts about an error text file's raw bytes that a read piece does not
// mark: where a lone CR, a 0x1A before the file's end and a NUL stand,
// whether the last line has a line end, whether the file begins with a
// UTF-8 byte order mark, and where in the raw bytes each line begins.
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
    bool byte_order_mark = false;            // the file begins with EF BB BF
    // line_starts[i]: the offset in the file of line i + 1's first byte. A
    // piece that begins at byte `column` of its line begins at the offset
    // line_starts[line - 1] + column, as the stream delivers a line's bytes
    // unchanged up to its line end.
    std::vector<std::size_t> line_starts;
};

// The three bytes by which a UTF-8 byte order mark begins a file.
inline constexpr char UTF8_BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// What a scan records: everything, or the summary alone (no marks and no
// line starts), which needs no memory that grows with the file.
enum class RawDetail { full, summary };

RawFacts scan_raw_bytes(std::string_view bytes, RawDetail detail = RawDetail::full);
