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

// Helpers repeat the target attribute: a function inlines only into one
// that has its instruction set.
#define ERRTXT_SSE2 __attribute__((target("sse2")))
#define ERRTXT_AVX2 __attribute__((target("avx2")))

namespace {

ERRTXT_SSE2 inline __m128i load16(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Line starts at `at` .. at + 15 whose key byte is the key's.
ERRTXT_SSE2 inline __m128i candidates16(const char* at, std::size_t key_offset, __m128i feed, __m128i key) {
    return _mm_and_si128(_mm_cmpeq_epi8(load16(at - 1), feed), _mm_cmpeq_epi8(load16(at + key_offset), key));
}

ERRTXT_AVX2 inline __m256i load32(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}


}  // namespace

ERRTXT_SSE2 LineScanResult scan_lines_sse2(const char* from, const char* stop, char key_byte,
                                           std::size_t key_offset) {
    static_assert(LINE_SCAN_STRETCH == 6 * 16);
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i key = _mm_set1_epi8(key_byte);
    const char* at = from;
    for (; stop - at >= STRETCH; at += STRETCH) {
        const __m128i f0 = _mm_cmpeq_epi8(load16(at - 1), feed);
        const __m128i f1 = _mm_cmpeq_epi8(load16(at + 15), feed);
        const __m128i f2 = _mm_cmpeq_epi8(load16(at + 31), feed);
        const __m128i f3 = _mm_cmpeq_epi8(load16(at + 47), feed);
        const __m128i f4 = _mm_cmpeq_epi8(load16(at + 63), feed);
        const __m128i f5 = _mm_cmpeq_epi8(load16(at + 79), feed);
        const char* keys = at + key_offset;
        const __m128i c0 = _mm_and_si128(f0, _mm_cmpeq_epi8(load16(keys), key));
        const __m128i c1 = _mm_and_si128(f1, _mm_cmpeq_epi8(load16(keys + 16), key));
        const __m128i c2 = _mm_and_si128(f2, _mm_cmpeq_epi8(load16(keys + 32), key));
        const __m128i c3 = _mm_and_si128(f3, _mm_cmpeq_epi8(load16(keys + 48), key));
        const __m128i c4 = _mm_and_si128(f4, _mm_cmpeq_epi8(load16(keys + 64), key));
        const __m128i c5 = _mm_and_si128(f5, _mm_cmpeq_epi8(load16(keys + 80), key));
        const __m128i any_candidate =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3)), _mm_or_si128(c4, c5));
        if (_mm_movemask_epi8(any_candidate) != 0) {
            for (const char* part = at;; part += 16) {
                const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(candidates16(part, key_offset, feed, key)));
                if (mask != 0) return {LineScanEvent::CANDIDATE, part + std::countr_zero(mask)};
            }
        }
        const __m128i any_feed =
            _mm_or_si128(_mm_or_si128(_mm_or_si128(f0, f1), _mm_or_si128(f2, f3)), _mm_or_si128(f4, f5));
        if (_mm_movemask_epi8(any_feed) == 0) return {LineScanEvent::NO_LINE_FEED, at};
    }
    return {LineScanEvent::LIMIT, at};
}

namespace {

// One stretch: CANDIDATE or NO_LINE_FEED when it shows one, else LIMIT
// (nothing there; go on).
ERRTXT_AVX2 inline LineScanResult scan_stretch32(const char* at, std::size_t key_offset, __m256i feed,
                                                 __m256i key) {
    const __m256i f0 = _mm256_cmpeq_epi8(load32(at - 1), feed);
    const __m256i f1 = _mm256_cmpeq_epi8(load32(at + 31), feed);
    const __m256i f2 = _mm256_cmpeq_epi8(load32(at + 63), feed);
    const char* keys = at + key_offset;
    const __m256i c0 = _mm256_and_si256(f0, _mm256_cmpeq_epi8(load32(keys), key));
    const __m256i c1 = _mm256_and_si256(f1, _mm256_cmpeq_epi8(load32(keys + 32), key));
    const __m256i c2 = _mm256_and_si256(f2, _mm256_cmpeq_epi8(load32(keys + 64), key));
    const unsigned m0 = static_cast<unsigned>(_mm256_movemask_epi8(c0));
    const unsigned m1 = static_cast<unsigned>(_mm256_movemask_epi8(c1));
    const unsigned m2 = static_cast<unsigned>(_mm256_movemask_epi8(c2));
    if (m0 != 0) return {LineScanEvent::CANDIDATE, at + std::countr_zero(m0)};
    if (m1 != 0) return {LineScanEvent::CANDIDATE, at + 32 + std::countr_zero(m1)};
    if (m2 != 0) return {LineScanEvent::CANDIDATE, at + 64 + std::countr_zero(m2)};
    const __m256i any_feed = _mm256_or_si256(_mm256_or_si256(f0, f1), f2);
    if (_mm256_testz_si256(any_feed, any_feed)) return {LineScanEvent::NO_LINE_FEED, at};
    return {LineScanEvent::LIMIT, at};
}

}  // namespace

ERRTXT_AVX2 LineScanResult scan_lines_avx2(const char* from, const char* stop, char key_byte,
                                           std::size_t key_offset) {
    static_assert(LINE_SCAN_STRETCH == 3 * 32);
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i key = _mm256_set1_epi8(key_byte);
    const char* at = from;
    // Two stretches a turn, judged together while they show nothing; the
    // turn that shows something is judged again a stretch at a time.
    for (std::ptrdiff_t turns = (stop - at) / (2 * STRETCH); turns > 0; --turns, at += 2 * STRETCH) {
        const __m256i f0 = _mm256_cmpeq_epi8(load32(at - 1), feed);
        const __m256i f1 = _mm256_cmpeq_epi8(load32(at + 31), feed);
        const __m256i f2 = _mm256_cmpeq_epi8(load32(at + 63), feed);
        const __m256i f3 = _mm256_cmpeq_epi8(load32(at + 95), feed);
        const __m256i f4 = _mm256_cmpeq_epi8(load32(at + 127), feed);
        const __m256i f5 = _mm256_cmpeq_epi8(load32(at + 159), feed);
        const char* keys = at + key_offset;
        const __m256i c0 = _mm256_and_si256(f0, _mm256_cmpeq_epi8(load32(keys), key));
        const __m256i c1 = _mm256_and_si256(f1, _mm256_cmpeq_epi8(load32(keys + 32), key));
        const __m256i c2 = _mm256_and_si256(f2, _mm256_cmpeq_epi8(load32(keys + 64), key));
        const __m256i c3 = _mm256_and_si256(f3, _mm256_cmpeq_epi8(load32(keys + 96), key));
        const __m256i c4 = _mm256_and_si256(f4, _mm256_cmpeq_epi8(load32(keys + 128), key));
        const __m256i c5 = _mm256_and_si256(f5, _mm256_cmpeq_epi8(load32(keys + 160), key));
        const __m256i any_candidate = _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(c0, c1), _mm256_or_si256(c2, c3)),
                                                      _mm256_or_si256(c4, c5));
        const __m256i feeds_first = _mm256_or_si256(_mm256_or_si256(f0, f1), f2);
        const __m256i feeds_second = _mm256_or_si256(_mm256_or_si256(f3, f4), f5);
        if (!_mm256_testz_si256(any_candidate, any_candidate) || _mm256_testz_si256(feeds_first, feeds_first) ||
            _mm256_testz_si256(feeds_second, feeds_second))
            break;
    }
    for (; stop - at >= STRETCH; at += STRETCH) {
        const LineScanResult found = scan_stretch32(at, key_offset, feed, key);
        if (found.event != LineScanEvent::LIMIT) return found;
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
