// Error text files for the benchmarks, made the same way on every run: a
// fixed seed and a generator of its own, so that sizes and keys repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ErrorFileShape {
    std::size_t size = 64u << 20;  // at least this many bytes: entries are written whole
    std::uint32_t seed = 20261231;
    std::size_t body_width_min = 45;  // body lines, CR LF not counted
    std::size_t body_width_max = 105;
    std::size_t body_lines_min = 4;
    std::size_t body_lines_max = 16;
    std::size_t empty_line_one_in = 10;  // one body line in this many is empty
    std::string body_indent = "   ";     // what every non-empty body line starts with
    bool body_starts_with_key = false;   // body lines hold the entry's key behind the indent
    std::size_t block_size = 0;          // when not 0: a CR ends every block of this size
    std::string line_end = "\r\n";       // what ends every line
    std::size_t non_ascii_one_in = 0;    // when not 0: one body word in this many is not ASCII
    std::size_t long_line_one_in = 0;    // when not 0: one body line in this many is the longest
    bool body_begins_with_d = false;     // every body line's first word is device, drive or data
};

// The longest body line a shape makes (long_line_one_in), CR LF not counted.
inline constexpr std::size_t LONGEST_BODY_LINE = 100000;

// The shapes bench/compare.sh measures, by name: "short" (the defaults),
// "lf" (the defaults with LF line ends), "long" (body lines of 150 to 2,000
// bytes, one in a hundred 100,000), "mixed" (body lines of 20 to 200 bytes,
// words of UTF-8 text among them), "dense" (an entry's key line and one
// short body line), "alike" (the defaults, every body line beginning with
// "   d": its first word is device, drive or data). Answers false for
// another name.
bool error_file_shape_named(const std::string& name, ErrorFileShape& shape);

struct GeneratedErrorFile {
    std::size_t size = 0;
    std::size_t entries = 0;
    std::string last_key;  // E0000001, E0000002, ...: only the last entry has it
};

// Keys run E0000001, E0000002, ... (E and seven digits); each entry is a key
// line, body lines and a separator line, all with CR LF line ends. With the
// defaults, lines are 62 bytes long on average. Returns false when the file cannot be written.
bool write_error_file(const std::string& path, const ErrorFileShape& shape,
                      GeneratedErrorFile& file);

// The key of entry `number` (1, 2, ...).
std::string error_file_key(std::size_t number);
