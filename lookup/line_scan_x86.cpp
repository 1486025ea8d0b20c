// The vector scans for x86: SSE2 and AVX2, each compiled for its own
// instruction set through a target attribute, so one build serves every
// x86 processor and the choice is made at run time (line_scan.cpp). Per
// 16 or 32 bytes: one comparison for line feeds (shifted by a byte, so it
// marks the positions that start a line), one for the key byte at its
// offset, and an AND; only what they show is looked at in plain code
// (line_scan_judge.h).
#include "lookup/line_scan.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include <bit>
#include <cstdint>

#include "lookup/line_scan_judge.h"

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

ERRTXT_AVX2 inline __m256i load32(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The first marked candidate where the scan stops, or nullptr; bit i of
// `marks` stands for at + i.
inline const char* first_key_line_of(const char* at, std::uint64_t marks,
                                     const LineScanRequest& request) {
    for (; marks != 0; marks &= marks - 1) {
        const char* line = at + std::countr_zero(marks);
        if (stops_at_line(line, request)) return line;
    }
    return nullptr;
}

ERRTXT_AVX2 inline std::uint64_t marks64(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

// One stretch, judged: true with `found` set when the scan stops there.
ERRTXT_AVX2 bool judge_stretch32(const char* at, const LineScanRequest& request, __m256i feed,
                                 __m256i key, LineScanResult& found) {
    StretchMarks marks;
    __m256i any_feed = _mm256_setzero_si256();
    for (std::size_t k = 0; k < LINE_SCAN_STRETCH / 32; ++k) {
        const char* part = at + 32 * k;
        const __m256i feeds = _mm256_cmpeq_epi8(load32(part - 1), feed);
        any_feed = _mm256_or_si256(any_feed, feeds);
        marks[k] = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(feeds, _mm256_cmpeq_epi8(load32(part + request.key_offset), key))));
    }
    const bool any_marks = (marks[0] | marks[1] | marks[2]) != 0;
    if (!any_marks && !_mm256_testz_si256(any_feed, any_feed)) return false;
    if (const char* line = any_marks ? first_key_line(at, marks, request) : nullptr) {
        found = {LineScanEvent::KEY_LINE, line};
        return true;
    }
    if (_mm256_testz_si256(any_feed, any_feed)) {
        if (const char* line = long_line_start(at, request)) {
            found = {LineScanEvent::LONG_LINE, at, line};
            return true;
        }
    }
    return false;
}

}  // namespace

// Each turn compares a stretch or two and only asks whether they show
// anything (a candidate, a window without an LF); what they show is judged
// in place, and the turns go on behind it.
ERRTXT_SSE2 LineScanResult scan_lines_sse2(const char* from, const LineScanRequest& request) {
    static_assert(LINE_SCAN_STRETCH == 6 * 16);
    const __m128i feed = _mm_set1_epi8('\n');
    const __m128i key = _mm_set1_epi8(request.key[request.key_offset]);
    const std::size_t key_offset = request.key_offset;
    const char* at = from;
    for (std::ptrdiff_t turns = (request.stop - at) / STRETCH; turns > 0; --turns, at += STRETCH) {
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
        const __m128i any_candidate = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3)), _mm_or_si128(c4, c5));
        const __m128i any_feed = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(f0, f1), _mm_or_si128(f2, f3)), _mm_or_si128(f4, f5));
        if (_mm_movemask_epi8(any_candidate) != 0) [[unlikely]] {
            const std::uint64_t low = static_cast<std::uint64_t>(_mm_movemask_epi8(c0)) |
                                      static_cast<std::uint64_t>(_mm_movemask_epi8(c1)) << 16 |
                                      static_cast<std::uint64_t>(_mm_movemask_epi8(c2)) << 32 |
                                      static_cast<std::uint64_t>(_mm_movemask_epi8(c3)) << 48;
            const std::uint64_t high = static_cast<std::uint64_t>(_mm_movemask_epi8(c4)) |
                                       static_cast<std::uint64_t>(_mm_movemask_epi8(c5)) << 16;
            if (const char* line = first_key_line_of(at, low, request))
                return {LineScanEvent::KEY_LINE, line};
            if (const char* line = first_key_line_of(at + 64, high, request))
                return {LineScanEvent::KEY_LINE, line};
        } else if (_mm_movemask_epi8(any_feed) == 0) [[unlikely]] {
            if (const char* line = long_line_start(at, request))
                return {LineScanEvent::LONG_LINE, at, line};
        }
    }
    return {LineScanEvent::LIMIT, at};
}

// Two stretches a turn, and a last single one on its own.
ERRTXT_AVX2 LineScanResult scan_lines_avx2(const char* from, const LineScanRequest& request) {
    static_assert(LINE_SCAN_STRETCH == 3 * 32);
    const __m256i feed = _mm256_set1_epi8('\n');
    const __m256i key = _mm256_set1_epi8(request.key[request.key_offset]);
    const std::size_t key_offset = request.key_offset;
    const char* at = from;
    for (std::ptrdiff_t turns = (request.stop - at) / (2 * STRETCH); turns > 0;
         --turns, at += 2 * STRETCH) {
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
        const __m256i any_candidate =
            _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(c0, c1), _mm256_or_si256(c2, c3)),
                            _mm256_or_si256(c4, c5));
        const __m256i feeds_first = _mm256_or_si256(_mm256_or_si256(f0, f1), f2);
        const __m256i feeds_second = _mm256_or_si256(_mm256_or_si256(f3, f4), f5);
        // Three tests and branches, kept apart so that each stays one.
        if (_mm256_testz_si256(any_candidate, any_candidate)) [[likely]] {
            if (!_mm256_testz_si256(feeds_first, feeds_first)) [[likely]] {
                if (!_mm256_testz_si256(feeds_second, feeds_second)) [[likely]]
                    continue;
            }
        }
        // In order: the first stretch's long line (a stretch without an LF
        // holds no candidate), the candidates, the second's long line. (Asked
        // again through masks: reusing the tests above would make the
        // compiler keep their results, in the loop.)
        if (_mm256_movemask_epi8(feeds_first) == 0) {
            if (const char* line = long_line_start(at, request))
                return {LineScanEvent::LONG_LINE, at, line};
        }
        if (_mm256_movemask_epi8(any_candidate) != 0) {
            if (const char* line = first_key_line_of(at, marks64(c0, c1), request))
                return {LineScanEvent::KEY_LINE, line};
            if (const char* line = first_key_line_of(at + 64, marks64(c2, c3), request))
                return {LineScanEvent::KEY_LINE, line};
            if (const char* line = first_key_line_of(at + 128, marks64(c4, c5), request))
                return {LineScanEvent::KEY_LINE, line};
        }
        if (_mm256_movemask_epi8(feeds_second) == 0) {
            if (const char* line = long_line_start(at + STRETCH, request))
                return {LineScanEvent::LONG_LINE, at + STRETCH, line};
        }
    }
    if (request.stop - at >= STRETCH) {
        LineScanResult found{LineScanEvent::LIMIT, at};
        if (judge_stretch32(at, request, feed, key, found)) return found;
        at += STRETCH;
    }
    return {LineScanEvent::LIMIT, at};
}

#else

// Other processors have the portable scan alone; line_scan_path_available
// says so, and these only keep the names defined.
LineScanResult scan_lines_sse2(const char* from, const LineScanRequest& request) {
    return scan_lines_portable(from, request);
}
LineScanResult scan_lines_avx2(const char* from, const LineScanRequest& request) {
    return scan_lines_portable(from, request);
}

#endif
