// The vector scans for x86: SSE2 and AVX2, each compiled for its own
// instruction set through a target attribute, so one build serves every
// x86 processor and the choice is made at run time (line_scan.cpp). Per
// 16 or 32 bytes: one comparison for line feeds (shifted by a byte, so it
// marks the positions that start a line), one for the key byte at its
// offset, and an AND; a stretch is left only when either shows something.
#include "lookup/line_scan.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>

namespace {

constexpr std::ptrdiff_t STRETCH = static_cast<std::ptrdiff_t>(LINE_SCAN_STRETCH);

}  // namespace

__attribute__((target("sse2"))) LineScanResult scan_lines_sse2(const char* from, const char* stop,
                                                               char key_byte, std::size_t key_offset) {
    constexpr int VECTORS = LINE_SCAN_STRETCH / 16;
    static_assert(VECTORS * 16 == LINE_SCAN_STRETCH);
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i key = _mm_set1_epi8(key_byte);
    const char* at = from;
    for (; stop - at >= STRETCH; at += STRETCH) {
        __m128i candidates[VECTORS];
        __m128i any_candidate = _mm_setzero_si128();
        __m128i any_feed = _mm_setzero_si128();
        for (int i = 0; i < VECTORS; ++i) {
            const __m128i feeds = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1 + 16 * i)), feed);
            const __m128i keys = _mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + key_offset + 16 * i)), key);
            candidates[i] = _mm_and_si128(feeds, keys);
            any_candidate = _mm_or_si128(any_candidate, candidates[i]);
            any_feed = _mm_or_si128(any_feed, feeds);
        }
        if (_mm_movemask_epi8(any_candidate) != 0) {
            for (int i = 0;; ++i) {
                const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(candidates[i]));
                if (mask != 0) return {LineScanEvent::CANDIDATE, at + 16 * i + std::countr_zero(mask)};
            }
        }
        if (_mm_movemask_epi8(any_feed) == 0) return {LineScanEvent::NO_LINE_FEED, at};
    }
    return {LineScanEvent::LIMIT, at};
}

__attribute__((target("avx2"))) LineScanResult scan_lines_avx2(const char* from, const char* stop,
                                                               char key_byte, std::size_t key_offset) {
    constexpr int VECTORS = LINE_SCAN_STRETCH / 32;
    static_assert(VECTORS * 32 == LINE_SCAN_STRETCH);
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i key = _mm256_set1_epi8(key_byte);
    const char* at = from;
    for (; stop - at >= STRETCH; at += STRETCH) {
        __m256i candidates[VECTORS];
        __m256i any_candidate = _mm256_setzero_si256();
        __m256i any_feed = _mm256_setzero_si256();
        for (int i = 0; i < VECTORS; ++i) {
            const __m256i feeds =
                _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1 + 32 * i)), feed);
            const __m256i keys = _mm256_cmpeq_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + key_offset + 32 * i)), key);
            candidates[i] = _mm256_and_si256(feeds, keys);
            any_candidate = _mm256_or_si256(any_candidate, candidates[i]);
            any_feed = _mm256_or_si256(any_feed, feeds);
        }
        if (!_mm256_testz_si256(any_candidate, any_candidate)) {
            for (int i = 0;; ++i) {
                const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(candidates[i]));
                if (mask != 0) return {LineScanEvent::CANDIDATE, at + 32 * i + std::countr_zero(mask)};
            }
        }
        if (_mm256_testz_si256(any_feed, any_feed)) return {LineScanEvent::NO_LINE_FEED, at};
    }
    return {LineScanEvent::LIMIT, at};
}

#else

// Other processors have the portable scan alone; line_scan_path_available
// says so, and these only keep the names defined.
LineScanResult scan_lines_sse2(const char* from, const char* stop, char key_byte, std::size_t key_offset) {
    return scan_lines_portable(from, stop, key_byte, key_offset);
}
LineScanResult scan_lines_avx2(const char* from, const char* stop, char key_byte, std::size_t key_offset) {
    return scan_lines_portable(from, stop, key_byte, key_offset);
}

#endif
