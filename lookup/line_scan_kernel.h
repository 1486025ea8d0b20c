// The scan's one algorithm, written once over a type of vector operations
// and instantiated once per instruction set: line_scan_portable.cpp,
// line_scan_sse2.cpp and line_scan_avx2.cpp, each compiled for its own
// instruction set. Every function here is a template over that type, which
// each of those files declares in an anonymous namespace: so no function
// compiled for one instruction set is ever shared with a file of another.
//
// The type `V` offers, for vectors of V::WIDTH bytes (a divisor of
// LINE_SCAN_STRETCH, at most 32):
//   V::Vector                  the vector
//   V::splat(byte)             the byte in every lane
//   V::load(at)                the bytes at `at`, unaligned
//   V::equal(a, b)             lanes that are equal marked, the others clear
//   V::both(a, b), V::either(a, b)   marks in both, in either
//   V::none(v)                 no lane marked
//   V::marks(v)                bit i set for lane i marked (lane 0 at the lowest address)
//
// Per stretch of LINE_SCAN_STRETCH bytes the hot loop makes two comparisons
// per vector (for LFs, loaded a byte early so that they mark the positions
// that start a line, and for the key byte at its offset) and an AND, and
// asks only whether anything showed: a candidate, or a window without an LF.
// What shows is judged in plain code, stretch by stretch, in order. A
// window without an LF lies in a line that may be long: its start is found
// by looking back (the window before held an LF), its LF by going on with
// the vectors, each once, and the scan then goes on behind that LF.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lookup/line_scan.h"

namespace line_scan_generic {

inline constexpr std::ptrdiff_t STRETCH = static_cast<std::ptrdiff_t>(LINE_SCAN_STRETCH);

// Whether the scan stops at the piece start `at`: its raw bytes begin with
// the key, or the block ends before they can tell.
template <class V>
inline bool stops_at_piece(const char* at, const LineScanRequest& request) {
    if (request.end - at < static_cast<std::ptrdiff_t>(request.key_length)) return true;
    for (std::size_t i = 0; i < request.key_length; ++i)
        if (at[i] != request.key[i]) return false;
    return true;
}

// The position after the last LF before `at`. Its loads reach up to
// V::WIDTH - 1 bytes before that LF.
template <class V>
inline const char* after_last_feed(const char* at) {
    const typename V::Vector feed = V::splat('\n');
    for (;;) {
        at -= V::WIDTH;
        const std::uint32_t marks = V::marks(V::equal(V::load(at), feed));
        if (marks != 0) return at + (32 - std::countl_zero(marks));
    }
}

// The first LF in [at, end), or nullptr: eight vectors a turn while they
// fit, for the long lines it crosses.
template <class V>
inline const char* first_feed(const char* at, const char* end) {
    constexpr std::ptrdiff_t W = static_cast<std::ptrdiff_t>(V::WIDTH);
    const typename V::Vector feed = V::splat('\n');
    for (; end - at >= 8 * W; at += 8 * W) {
        typename V::Vector any = V::equal(V::load(at), feed);
#pragma GCC unroll 8
        for (std::ptrdiff_t k = 1; k < 8; ++k)
            any = V::either(any, V::equal(V::load(at + k * W), feed));
        if (!V::none(any)) break;
    }
    for (; end - at >= W; at += W) {
        const std::uint32_t marks = V::marks(V::equal(V::load(at), feed));
        if (marks != 0) return at + std::countr_zero(marks);
    }
    return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
}

// The pieces after the first of the line that starts at `line`, whose LF
// lies at or after `search`: compared with the key. Answers true with
// `found` set where the scan stops, else false with `next` the line start
// behind the line's LF.
template <class V>
[[gnu::noinline]] bool pass_long_line(const char* line, const char* search,
                                      const LineScanRequest& request, LineScanResult& found,
                                      const char*& next) {
    const char* feed = first_feed<V>(search, request.end);
    const std::size_t capacity = request.capacity;
    if (feed == nullptr) {
        // The line goes on in the next block. A piece is known to be full
        // when its capacity and one raw byte more (the CR of a CR LF
        // delivers nothing) lie in the block; the first piece not known to
        // be full is where the scan stops.
        const char* piece = line;
        while (request.end - piece > static_cast<std::ptrdiff_t>(capacity)) {
            piece += capacity;
            if (stops_at_piece<V>(piece, request)) break;
        }
        found.event = LineScanEvent::KEY_LINE;
        found.at = piece;
        return true;
    }
    // Delivered bytes before the LF: a CR LF delivers the LF alone.
    const char* text_end = feed[-1] == '\r' ? feed - 1 : feed;
    for (const char* piece = line + capacity; piece <= text_end; piece += capacity) {
        if (stops_at_piece<V>(piece, request)) {
            found.event = LineScanEvent::KEY_LINE;
            found.at = piece;
            return true;
        }
    }
    next = feed + 1;
    return false;
}

// The window [at - 1, at + STRETCH - 1) holds no LF, the window before it
// does: whether the line through it, which starts at `line`, has fewer than
// `capacity` raw bytes before its LF, and so is one piece. Most such lines
// are: measured only as far as that takes, they cost a look ahead and often
// a look back of a vector or two, in the scan's loop. (A line of exactly
// `capacity` bytes before a CR LF counts as long: pass_long_line then finds
// no piece inside it. Every path decides alike: the bytes decide.)
template <class V>
inline bool is_short_line(const char* at, const LineScanRequest& request, const char*& line) {
    constexpr std::ptrdiff_t W = static_cast<std::ptrdiff_t>(V::WIDTH);
    const typename V::Vector feed = V::splat('\n');
    const char* ahead = at + STRETCH - 1;
    const char* const last_load = request.end - W;
    const char* lf = nullptr;
    if (ahead <= last_load) {
        const std::uint32_t marks = V::marks(V::equal(V::load(ahead), feed));
        if (marks != 0) {
            lf = ahead + std::countr_zero(marks);
            // The window before holds an LF, so the line starts at
            // at - STRETCH or later: an LF this soon ends a short line,
            // wherever it starts.
            if (lf < at - STRETCH + request.capacity) return true;
        }
        ahead += W;
    }
    line = after_last_feed<V>(at - 1);
    const char* const reach = line + request.capacity;
    if (lf != nullptr) return lf < reach;
    // The loads may pass `reach`, never the block's end; the last bytes
    // before it are looked at one by one.
    for (; ahead < reach && ahead <= last_load; ahead += W) {
        const std::uint32_t marks = V::marks(V::equal(V::load(ahead), feed));
        if (marks != 0) {
            lf = ahead + std::countr_zero(marks);
            break;
        }
    }
    if (lf == nullptr && ahead < reach && ahead < request.end) {
        const char* last = reach < request.end ? reach : request.end;
        lf = static_cast<const char*>(
            std::memchr(ahead, '\n', static_cast<std::size_t>(last - ahead)));
    }
    return lf != nullptr && lf < reach;
}

// The candidates of the stretch at `at`, from `folded`: the marks of its
// vectors' candidates ORed together, so that bit i stands for at + i,
// at + V::WIDTH + i, ... Each such position is asked again in plain code;
// true with `found` set at the first (the lowest) where the scan stops.
// Every candidate passed over counts in found.misses.
template <class V>
inline bool judge_candidates(const char* at, std::uint32_t folded, const LineScanRequest& request,
                             LineScanResult& found) {
    const char key = request.key[request.key_offset];
    const char* first = nullptr;
    for (; folded != 0; folded &= folded - 1) {
        const std::size_t lane = static_cast<std::size_t>(std::countr_zero(folded));
        for (std::size_t k = lane; k < LINE_SCAN_STRETCH; k += V::WIDTH) {
            const char* line = at + k;
            if (line[-1] != '\n' || line[request.key_offset] != key) continue;
            if (!stops_at_piece<V>(line, request)) {
                ++found.misses;
            } else if (first == nullptr || line < first) {
                first = line;
            }
        }
    }
    if (first == nullptr) return false;
    found.event = LineScanEvent::KEY_LINE;
    found.at = first;
    return true;
}

// The feeds and the candidates of the stretch at `at`, folded: `feeds`
// marks the lanes of any vector that hold an LF, `candidates` those that
// hold a candidate.
template <class V>
inline void fold_stretch(const char* at, typename V::Vector feed, typename V::Vector key,
                         std::size_t key_offset, typename V::Vector& feeds,
                         typename V::Vector& candidates) {
    constexpr std::size_t N = LINE_SCAN_STRETCH / V::WIDTH;
    typename V::Vector f = V::equal(V::load(at - 1), feed);
    feeds = f;
    candidates = V::both(f, V::equal(V::load(at + key_offset), key));
    // Written out: a loop here would cost a compare and a branch a vector.
#pragma GCC unroll 16
    for (std::size_t k = 1; k < N; ++k) {
        f = V::equal(V::load(at - 1 + k * V::WIDTH), feed);
        feeds = V::either(feeds, f);
        candidates = V::either(candidates,
                               V::both(f, V::equal(V::load(at + key_offset + k * V::WIDTH), key)));
    }
}

template <class V>
LineScanResult scan_lines(const char* from, const LineScanRequest& request) {
    static_assert(LINE_SCAN_STRETCH % V::WIDTH == 0 && V::WIDTH <= 32);
    const typename V::Vector feed = V::splat('\n');
    const typename V::Vector key = V::splat(request.key[request.key_offset]);
    const std::size_t key_offset = request.key_offset;
    LineScanResult found{LineScanEvent::LIMIT, from};
    const char* at = from;
    const char* line = nullptr;
    const char* next = nullptr;
    // Two stretches a turn, so that one test of the candidates covers both.
    // (A block shorter than two stretches has no last turn to start at.)
    const char* const last_turn =
        request.stop - from >= 2 * STRETCH ? request.stop - 2 * STRETCH : nullptr;
    while (last_turn != nullptr && at <= last_turn) {
        typename V::Vector first_feeds, first_candidates, second_feeds, second_candidates;
        fold_stretch<V>(at, feed, key, key_offset, first_feeds, first_candidates);
        fold_stretch<V>(at + STRETCH, feed, key, key_offset, second_feeds, second_candidates);
        const typename V::Vector candidates = V::either(first_candidates, second_candidates);
        // Three tests and branches, kept apart so that each stays one.
        if (__builtin_expect(V::none(candidates), 1) &&
            __builtin_expect(!V::none(first_feeds), 1) &&
            __builtin_expect(!V::none(second_feeds), 1)) {
            at += 2 * STRETCH;
            continue;
        }
        // In order: the first stretch's line when it holds no LF (then no
        // candidate either), the candidates, the second stretch's line.
        // (Asked again through the marks: reusing the tests above would make
        // the compiler keep their results in the loop, as flags.)
        if (V::marks(first_feeds) == 0 && !is_short_line<V>(at, request, line)) {
            if (pass_long_line<V>(line, at + STRETCH - 1, request, found, next)) return found;
            at = next;
            continue;
        }
        if (V::marks(candidates) != 0) {
            if (judge_candidates<V>(at, V::marks(first_candidates), request, found)) return found;
            if (judge_candidates<V>(at + STRETCH, V::marks(second_candidates), request, found))
                return found;
        }
        if (V::marks(second_feeds) == 0 && !is_short_line<V>(at + STRETCH, request, line)) {
            if (pass_long_line<V>(line, at + 2 * STRETCH - 1, request, found, next)) return found;
            at = next;
            continue;
        }
        at += 2 * STRETCH;
    }
    while (request.stop - at >= STRETCH) {
        typename V::Vector feeds, candidates;
        fold_stretch<V>(at, feed, key, key_offset, feeds, candidates);
        if (judge_candidates<V>(at, V::marks(candidates), request, found)) return found;
        if (V::marks(feeds) == 0 && !is_short_line<V>(at, request, line)) {
            if (pass_long_line<V>(line, at + STRETCH - 1, request, found, next)) return found;
            at = next;
            continue;
        }
        at += STRETCH;
    }
    found.at = at;
    return found;
}

}  // namespace line_scan_generic
