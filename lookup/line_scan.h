// The block-wide scan behind the search: finds, a stretch of bytes at a
// time, the line starts that may begin with a key, and the stretches that
// hold no line feed (where a line may be long enough to come in several
// pieces). The text stream judges each finding exactly; the scan only makes
// sure nothing between two findings needs judging.
//
// Several implementations do the same work: a portable one for every
// processor, and vector ones for x86 (SSE2, AVX2) chosen at run time by what
// the processor supports. They give the same results for the same bytes;
// tests force each in turn.
#pragma once

#include <cstddef>

// Bytes judged per step. A line feed in every window of this size means that
// no line is longer than 2 * LINE_SCAN_STRETCH - 2 bytes, which stays below
// the shortest capacity the stream scans with (see LINE_SCAN_MIN_CAPACITY).
inline constexpr std::size_t LINE_SCAN_STRETCH = 96;

// Offsets of the key byte that the scan compares: 0 to this.
inline constexpr std::size_t LINE_SCAN_MAX_KEY_OFFSET = 3;

// The smallest piece capacity for which the scan's findings suffice: a line
// with a piece start inside it holds a whole window without a line feed, and
// a piece start inside a line that runs into the unscanned rest of a block
// (shorter than LINE_SCAN_STRETCH + LINE_SCAN_MAX_KEY_OFFSET bytes) lies
// beyond the block.
inline constexpr std::size_t LINE_SCAN_MIN_CAPACITY = 2 * LINE_SCAN_STRETCH + LINE_SCAN_MAX_KEY_OFFSET;

enum class LineScanEvent {
    CANDIDATE,     // `at` is a line start whose byte at key_offset is the key byte
    NO_LINE_FEED,  // the window [at - 1, at + LINE_SCAN_STRETCH - 1) holds no line feed
    LIMIT,         // no stretch starting at `at` fits before the stop
};

struct LineScanResult {
    LineScanEvent event;
    const char* at;
};

// Looks at the stretches [from + k * LINE_SCAN_STRETCH, from + (k + 1) *
// LINE_SCAN_STRETCH) in order, as long as a stretch ends at or before
// `stop`, and reports the first one that holds a candidate (a position p
// with p[-1] a line feed and p[key_offset] == key_byte; the first such p is
// reported) or whose window, shifted back by one byte, holds no line feed.
// Every stretch before the reported position holds neither. Reads from[-1]
// up to the last scanned stretch's end - 1 + key_offset; the caller makes
// sure those bytes exist (stop + key_offset at most the end of the data).
// key_offset is at most LINE_SCAN_MAX_KEY_OFFSET.
using LineScanKernel = LineScanResult (*)(const char* from, const char* stop, char key_byte,
                                          std::size_t key_offset);

enum class LineScanPath {
    PORTABLE,   // plain C++ on 64-bit words, for every processor
    SSE2,       // 16-byte vectors (x86)
    AVX2,       // 32-byte vectors (x86 processors that have them)
};

inline constexpr LineScanPath LINE_SCAN_PATHS[] = {LineScanPath::PORTABLE, LineScanPath::SSE2,
                                                   LineScanPath::AVX2};

// Whether this build and this processor can run `path`.
bool line_scan_path_available(LineScanPath path);

// The kernel in use: the widest available path, unless use_line_scan_path
// chose another. Chosen at the first call; allocates nothing.
LineScanKernel line_scan_kernel();
LineScanPath line_scan_path();

// Makes `path` the one in use, when it is available; answers whether it is.
// For tests and benchmarks, which compare the paths.
bool use_line_scan_path(LineScanPath path);

const char* line_scan_path_name(LineScanPath path);

// The kernels themselves (a path this build lacks answers as PORTABLE does).
LineScanResult scan_lines_portable(const char* from, const char* stop, char key_byte,
                                   std::size_t key_offset);
LineScanResult scan_lines_sse2(const char* from, const char* stop, char key_byte,
                               std::size_t key_offset);
LineScanResult scan_lines_avx2(const char* from, const char* stop, char key_byte,
                               std::size_t key_offset);
