// The AVX2 scan: 32 bytes at a time. Built with -mavx2, and -mbmi -mlzcnt for
// the counts of bits (lookup/CMakeLists.txt),
// for x86 only; chosen at run time where the processor has it.
#include <immintrin.h>

#include <cstdint>

#include "lookup/line_scan.h"
#include "lookup/line_scan_kernel.h"

namespace {

struct Avx2Vectors {
    using Vector = __m256i;
    static constexpr std::size_t WIDTH = 32;

    static Vector splat(char byte) { return _mm256_set1_epi8(byte); }
    static Vector load(const char* at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    }
    static Vector equal(Vector a, Vector b) { return _mm256_cmpeq_epi8(a, b); }
    static Vector both(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector either(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static bool none(Vector v) { return _mm256_testz_si256(v, v) != 0; }
    static std::uint32_t marks(Vector v) {
        return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
    }
};

}  // namespace

LineScanResult scan_lines_avx2(const char* from, const LineScanRequest& request) {
    return line_scan_generic::scan_lines<Avx2Vectors>(from, request);
}
