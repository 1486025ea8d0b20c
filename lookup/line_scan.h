// The block-wide scan behind the search: finds, a stretch of bytes at a
// time, the piece starts that may begin with a key. First the vectors
// compare two neighbouring bytes of the key at every position, and only
// where both stand is the position asked whether it starts a piece; where
// the pair stands in too many places, the vectors compare an LF and one
// byte of the key behind it instead, and a line that holds a window without
// an LF is measured once, to its LF, with its piece starts compared on the
// way (line_scan_kernel.h). What they find is compared with the whole key.
// The text stream takes over at what the scan reports.
//
// One algorithm, instantiated once per instruction set: plain 64-bit words
// for every processor, and SSE2 and AVX2 vectors on x86. They give the same
// results for the same bytes. The widest one the processor has is chosen at
// the first scan, unless the environment variable ERRTXT_SCAN names one
// (see line_scan_path_for); tests force each in turn.
#pragma once

#include <cstddef>

// Bytes judged per step. A line feed in every window of this size means that
// no line is longer than 2 * LINE_SCAN_STRETCH - 2 bytes, which stays below
// the shortest capacity the stream scans with (see LINE_SCAN_MIN_CAPACITY).
inline constexpr std::size_t LINE_SCAN_STRETCH = 96;

// Offsets of the key byte that the scan compares: 0 to this, any byte of a
// key of up to 16 bytes.
inline constexpr std::size_t LINE_SCAN_MAX_KEY_OFFSET = 15;

// Readable bytes the scan may load before the LF that precedes `from`.
inline constexpr std::size_t LINE_SCAN_LEAD = 64;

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
    KEY_LINE,  // `at` is a piece start whose raw bytes begin with the key, or one the block
               // cannot judge (the key or the piece runs past the end)
    LIMIT,     // no stretch starting at `at` fits before the stop; `at` starts no piece
               // inside a line that is long within the block
};

struct LineScanResult {
    LineScanEvent event;
    const char* at;
    // Candidates passed over: positions where the compared bytes stood and
    // that start no piece or whose other bytes did not match. The stream
    // picks the byte by it.
    std::size_t misses = 0;
};

// Judges the stretches [at, at + LINE_SCAN_STRETCH) from `from` on, as long
// as a stretch ends at or before the request's stop, and reports the first
// piece start that may begin with the key: a line start (a position p with
// p[-1] an LF), or a piece start inside a line that holds a window without
// an LF, which is followed to its LF (up to the end) whatever the stop.
// Every piece start before the reported position has been compared with the
// key. At LIMIT, `at` is a line start or lies in a line that began at most
// LINE_SCAN_STRETCH bytes before it.
// Reads from up to LINE_SCAN_LEAD bytes before from[-1], which is an LF, up
// to the end.
using LineScanKernel = LineScanResult (*)(const char* from, const LineScanRequest& request);

enum class LineScanPath {
    PORTABLE,  // plain C++ on 64-bit words, for every processor
    SSE2,      // 16-byte vectors (x86)
    AVX2,      // 32-byte vectors (x86 processors that have them)
};

inline constexpr LineScanPath LINE_SCAN_PATHS[] = {LineScanPath::PORTABLE, LineScanPath::SSE2,
                                                   LineScanPath::AVX2};

// The environment variable that forces the path for a run: "avx2", "sse2" or
// "portable". Unset or empty: the widest path the processor has.
inline constexpr char LINE_SCAN_VARIABLE[] = "ERRTXT_SCAN";

// Whether this build and this processor can run `path`.
bool line_scan_path_available(LineScanPath path);

// The widest available path.
LineScanPath widest_line_scan_path();

enum class LineScanChoice {
    WIDEST,       // no name (null or empty): the widest path
    NAMED,        // the name of an available path
    UNKNOWN,      // not the name of a path
    UNAVAILABLE,  // a path this build or this processor lacks
};

// What the value of ERRTXT_SCAN chooses: `path` is the path a scan uses
// with it, the widest one unless the value names an available one. The
// program refuses UNKNOWN and UNAVAILABLE before it runs anything; the
// module, which cannot say so, scans with the widest path then.
LineScanChoice line_scan_path_for(const char* value, LineScanPath& path);

// The kernel in use, one function pointer that each scan calls through. It
// starts as a resolver, which at the first scan puts the kernel of the path
// that ERRTXT_SCAN chooses (line_scan_path_for) in its place, as a dynamic
// linker resolves a function; from then on the same kernel unless
// use_line_scan_path chose another. Allocates nothing.
LineScanKernel line_scan_kernel();

// The path of the kernel in use (choosing it, when no scan has yet).
LineScanPath line_scan_path();

// Makes `path` the one in use, when it is available; answers whether it is.
// For tests and benchmarks, which compare the paths.
bool use_line_scan_path(LineScanPath path);

// Puts the resolver back: the next scan chooses its path again, from
// ERRTXT_SCAN. For tests.
void reset_line_scan_path();

const char* line_scan_path_name(LineScanPath path);

// The kernel of `path`, used or not; the portable one for a path this build
// lacks. Only an available path's kernel may be called.
LineScanKernel line_scan_kernel_of(LineScanPath path);

// The kernels, one per path and file (line_scan_portable.cpp,
// line_scan_sse2.cpp, line_scan_avx2.cpp); the x86 ones are built only for
// x86 (ERRTXT_LINE_SCAN_X86).
LineScanResult scan_lines_portable(const char* from, const LineScanRequest& request);
LineScanResult scan_lines_sse2(const char* from, const LineScanRequest& request);
LineScanResult scan_lines_avx2(const char* from, const LineScanRequest& request);
