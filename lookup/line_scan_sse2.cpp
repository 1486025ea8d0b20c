// The SSE2 scan: 16 bytes at a time. Built with -msse2 (lookup/CMakeLists.txt),
// for x86 only; chosen at run time where the processor has it.
#include <emmintrin.h>

#include <cstdint>

#include "lookup/line_scan.h"
#include "lookup/line_scan_kernel.h"

namespace {

struct Sse2Vectors {
    using Vector = __m128i;
    static constexpr std::size_t WIDTH = 16;

    static Vector splat(char byte) { return _mm_set1_epi8(byte); }
    static Vector load(const char* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    static Vector equal(Vector a, Vector b) { return _mm_cmpeq_epi8(a, b); }
    static Vector both(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector either(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static bool none(Vector v) { return _mm_movemask_epi8(v) == 0; }
    static std::uint32_t marks(Vector v) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(v));
    }
};

}  // namespace

LineScanResult scan_lines_sse2(const char* from, const LineScanRequest& request) {
    return line_scan_generic::scan_lines<Sse2Vectors>(from, request);
}
