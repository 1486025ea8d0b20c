// The block-wide scan behind the search: finds, a stretch of bytes at a
// time, the line starts that begin with a key, and the lines long enough to
// come in several pieces. The vectors compare an LF and one byte of the key
// behind it; what they find is compared with the whole key, and a window
// without an LF is measured to its line's ends (line_scan_judge.h). The
// text stream takes over at what the scan reports.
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
inline constexpr std::size_t LINE_SCAN_MIN_CAPACITY =
    2 * LINE_SCAN_STRETCH + LINE_SCAN_MAX_KEY_OFFSET;

// What the scan looks for, in one block of raw bytes.
struct LineScanRequest {
    const char* stop;  // stretches end at or before this: end - key_offset at most
    const char* end;   // the end of the block's bytes
    const char* key;   // the prefix, key_length bytes (at least one), no LF among them
    std::size_t key_length;
    std::size_t key_offset;  // which key byte the vectors compare, at most LINE_SCAN_MAX_KEY_OFFSET
    std::size_t capacity;    // bytes of a full piece, at least LINE_SCAN_MIN_CAPACITY
};

enum class LineScanEvent {
    KEY_LINE,  // `at` is a line start whose raw bytes begin with the key, or run past the end first
    LONG_LINE,  // the window [at - 1, at + LINE_SCAN_STRETCH - 1) holds no LF, and the line through
                // it, which starts at `line`, may be long enough for a piece start inside it
    LIMIT,      // no stretch starting at `at` fits before the stop
};

struct LineScanResult {
    LineScanEvent event;
    const char* at;
    const char* line = nullptr;  // LONG_LINE: where the line starts
};

// Looks at the stretches [from + k * LINE_SCAN_STRETCH, from + (k + 1) *
// LINE_SCAN_STRETCH) in order, as long as a stretch ends at or before the
// request's stop, and reports the first line start that begins with the key
// (a position p with p[-1] an LF) or the first window without an LF whose
// line is long. Every line start before the reported position that the
// stretches hold has been compared with the key; every line there is short.
// Reads from[-1] up to the end; there must be an LF at or before from[-1]
// inside the readable bytes, and bytes before `from` back to it.
using LineScanKernel = LineScanResult (*)(const char* from, const LineScanRequest& request);

enum class LineScanPath {
    PORTABLE,  // plain C++ on 64-bit words, for every processor
    SSE2,      // 16-byte vectors (x86)
    AVX2,      // 32-byte vectors (x86 processors that have them)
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
LineScanResult scan_lines_portable(const char* from, const LineScanRequest& request);
LineScanResult scan_lines_sse2(const char* from, const LineScanRequest& request);
LineScanResult scan_lines_avx2(const char* from, const LineScanRequest& request);
