// The scan's one algorithm, written once over a type of vector operations
// and instantiated once per instruction set: line_scan_portable.cpp,
// line_scan_sse2.cpp and line_scan_avx2.cpp, each compiled for its own
// instruction set. Every function here is a template over that type, which
// each of those files declares in an anonymous namespace: so no function
// compiled for one instruction set is ever shared with a file of another.
//
// The type `V` offers, for vectors of V::WIDTH bytes (a divisor of
// LINE_SCAN_STRETCH, at most WIDEST_VECTOR):
//   V::Vector                  the vector
//   V::splat(byte)             the byte in every lane
//   V::load(at)                the bytes at `at`, unaligned
//   V::equal(a, b)             lanes that are equal marked, the others clear
//   V::both(a, b), V::either(a, b)   marks in both, in either
//   V::none(v)                 no lane marked
//   V::marks(v)                bit i set for lane i marked (lane 0 at the lowest address)
//
// The search by the key first (search_key_first) runs while the pair of
// key bytes it compares stands in few places outside the key's own lines;
// the rest of the block, and a block where the pair stands in many, goes to
// the scan by line starts (scan_line_starts):
//
// Per stretch of LINE_SCAN_STRETCH bytes the hot loop makes two comparisons
// per vector (for LFs, loaded a byte early so that they mark the positions
// that start a line, and for the key byte at its offset) and an AND, and
// asks only whether anything showed: a candidate, or a window without an LF.
// What shows is judged in plain code, stretch by stretch, in order. A
// window without an LF lies in a line that may be long: that line is
// measured once, its LF found ahead and, when need be, its start behind
// (the window before held an LF), and the scan goes on from the line's LF:
// no window of the same line is measured again.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lookup/line_scan.h"

namespace line_scan_generic {

inline constexpr std::ptrdiff_t STRETCH = static_cast<std::ptrdiff_t>(LINE_SCAN_STRETCH);

// The widest vector of any path, in bytes. The key's search reckons its room
// and aligns its loads by it, so that every path takes the same turns.
inline constexpr std::size_t WIDEST_VECTOR = 32;

// `at`, unknown to the compiler: a position that the loop's rare ways out
// compute from it is then computed there, not in every turn of the loop.
inline const char* opaque(const char* at) {
    asm("" : "+r"(at));
    return at;
}

// Whether the scan stops at the piece start `at`: its raw bytes begin with
// the key, or the block ends before they can tell.
template <class V>
inline bool stops_at_piece(const char* at, const LineScanRequest& request) {
    if (request.end - at < static_cast<std::ptrdiff_t>(request.key_length)) return true;
    for (std::size_t i = 0; i < request.key_length; ++i)
        if (at[i] != request.key[i]) return false;
    return true;
}

// The LFs of the BYTES bytes at `at` (64 at most): bit i set for an LF at
// at + i.
template <class V, std::size_t BYTES = 64>
inline std::uint64_t feed_bits(const char* at) {
    const typename V::Vector feed = V::splat('\n');
    std::uint64_t bits = 0;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < BYTES / V::WIDTH; ++k)
        bits |= std::uint64_t{V::marks(V::equal(V::load(at + k * V::WIDTH), feed))}
                << (k * V::WIDTH);
    return bits;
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
    // Then 64 bytes a step: at most four after the turns above stopped at
    // an LF.
    for (; end - at >= 64; at += 64) {
        const std::uint64_t bits = feed_bits<V>(at);
        if (bits != 0) return at + std::countr_zero(bits);
    }
    for (; end - at >= W; at += W) {
        const std::uint32_t marks = V::marks(V::equal(V::load(at), feed));
        if (marks != 0) return at + std::countr_zero(marks);
    }
    return static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
}

// The pieces after the first of the line that starts at `line`, whose LF
// lies at or after `search`: compared with the key. Answers the line start
// behind the line's LF, or nullptr with `found` set where the scan stops.
// Written into each place that measures a line: on lines of a few hundred
// bytes a call cost as much as comparing their pieces.
template <class V>
[[gnu::always_inline]] inline const char* pass_long_line(const char* line, const char* search,
                                                         const LineScanRequest& request,
                                                         LineScanResult& found) {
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
        return nullptr;
    }
    // Delivered bytes before the LF: a CR LF delivers the LF alone.
    const char* text_end = feed[-1] == '\r' ? feed - 1 : feed;
    // A piece that holds all of the key's bytes is passed over at the byte
    // the vectors compare, which tells it from the key most often; only a
    // match there is compared in full. The pieces behind, which the block's
    // end cuts the key off in, stop the scan.
    const auto key_length = static_cast<std::ptrdiff_t>(request.key_length);
    const std::size_t offset = request.key_offset;
    const char key_byte = request.key[offset];
    const char* const whole_keys =
        request.end - text_end >= key_length ? text_end : request.end - key_length;
    const char* piece = line + capacity;
    for (; piece <= whole_keys; piece += capacity) {
        if (piece[offset] != key_byte) continue;
        if (stops_at_piece<V>(piece, request)) {
            found.event = LineScanEvent::KEY_LINE;
            found.at = piece;
            return nullptr;
        }
    }
    for (; piece <= text_end; piece += capacity) {
        if (stops_at_piece<V>(piece, request)) {
            found.event = LineScanEvent::KEY_LINE;
            found.at = piece;
            return nullptr;
        }
    }
    return feed + 1;
}

// The window [at - 1, at + STRETCH - 1) holds no LF, the window before it
// does (the scan goes on behind the LF of every line it measures): whether
// the line through it, which starts in [at - STRETCH, at), has fewer than
// `capacity` raw bytes before its LF, and so is one piece. True with `feed`
// its LF; false with `line` its start and `feed` a position at or before
// its LF, from where to look for it (the line may run past the block's end).
// A line is measured once, 64 bytes a step: ahead to its LF and, unless
// that comes soon enough for any start, back to its start, which most often
// lies in the first step. ROOM: the block holds the first step ahead. (A
// line of exactly `capacity` bytes before a CR LF counts as long:
// pass_long_line then finds no piece inside it. Every path decides alike:
// the bytes decide.)
template <class V, bool ROOM>
[[gnu::always_inline]] inline const char* short_line_feed(const char* at, const char* end,
                                                          std::size_t capacity, const char*& line,
                                                          const char*& feed) {
    const char* ahead = at + STRETCH - 1;
    const bool room = ROOM || end - ahead >= 64;
    std::uint64_t bits = 0;
    if (room) {
        // Most lines: the LF within the first step ahead, and either soon
        // enough for any start or the start within 64 bytes back. Counted
        // as distances, a count of bits each.
        bits = feed_bits<V>(ahead);
        if (__builtin_expect(bits != 0, 1)) {
            const auto to_feed = static_cast<unsigned>(std::countr_zero(bits));
            feed = ahead + to_feed;
            if (to_feed < capacity - (2 * LINE_SCAN_STRETCH - 1)) return feed;
            const std::uint64_t near = feed_bits<V>(at - 64);
            if (__builtin_expect(near != 0, 1)) {
                const auto back = static_cast<unsigned>(std::countl_zero(near));
                line = at - back;
                if (to_feed + back < capacity - (LINE_SCAN_STRETCH - 1)) return feed;
                return nullptr;
            }
        }
    }
    // The LF before the line lies in [at - STRETCH - 1, at - 1), which the
    // scan has read already (`at` lies at least STRETCH past `from`).
    const std::uint64_t near = feed_bits<V>(at - 64);
    line = near != 0 ? at - std::countl_zero(near)
                     : at - 64 - std::countl_zero(feed_bits<V>(at - 128));
    const char* const reach = line + capacity;
    if (bits != 0) return feed < reach ? feed : nullptr;
    if (room) {
        // `reach` lies beyond the first step: it is at least
        // at - STRETCH + LINE_SCAN_MIN_CAPACITY.
        for (ahead += 64; ahead < reach && end - ahead >= 64; ahead += 64) {
            bits = feed_bits<V>(ahead);
            if (bits != 0) {
                feed = ahead + std::countr_zero(bits);
                return feed < reach ? feed : nullptr;
            }
        }
    }
    feed = ahead;
    if (ahead >= reach) return nullptr;
    // Fewer than 64 bytes before the block's end: looked at one by one.
    const char* const last = reach < end ? reach : end;
    const void* found = std::memchr(ahead, '\n', static_cast<std::size_t>(last - ahead));
    if (found == nullptr) {
        feed = last;
        return nullptr;
    }
    return static_cast<const char*>(found);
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
// hold a candidate; `lfs` keeps each vector's LFs, for the measure of a
// line that a window of this turn lies in.
template <class V>
inline void fold_stretch(const char* at, typename V::Vector feed, typename V::Vector key,
                         std::size_t key_offset,
                         typename V::Vector (&lfs)[LINE_SCAN_STRETCH / V::WIDTH],
                         typename V::Vector& feeds, typename V::Vector& candidates) {
    constexpr std::size_t N = LINE_SCAN_STRETCH / V::WIDTH;
    typename V::Vector f = V::equal(V::load(at - 1), feed);
    lfs[0] = f;
    feeds = f;
    candidates = V::both(f, V::equal(V::load(at + key_offset), key));
    // Written out: a loop here would cost a compare and a branch a vector.
#pragma GCC unroll 16
    for (std::size_t k = 1; k < N; ++k) {
        f = V::equal(V::load(at - 1 + k * V::WIDTH), feed);
        lfs[k] = f;
        feeds = V::either(feeds, f);
        candidates = V::either(candidates,
                               V::both(f, V::equal(V::load(at + key_offset + k * V::WIDTH), key)));
    }
}

// The same out of the LFs that vectors compared already: lfs[0] for the
// first bytes.
template <class V, std::size_t BYTES = 64>
inline std::uint64_t feed_bits_of(const typename V::Vector* lfs) {
    std::uint64_t bits = 0;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < BYTES / V::WIDTH; ++k)
        bits |= std::uint64_t{V::marks(lfs[k])} << (k * V::WIDTH);
    return bits;
}

// The first LF of the 96 bytes whose LFs are `low` (the first 64) and
// `high` (the rest): its distance from their first byte, 128 for none.
inline unsigned to_first_feed(std::uint64_t low, std::uint64_t high) {
    return low != 0 ? static_cast<unsigned>(std::countr_zero(low))
                    : 64 + static_cast<unsigned>(std::countr_zero(high));  // 64 for none
}

// What one_piece compares with: the raw bytes a line may hold beside a
// window and be one piece, but no more than 128, so that a look that found
// no LF never counts as short.
inline unsigned one_piece_reach(std::size_t capacity) {
    return static_cast<unsigned>(std::min<std::size_t>(capacity - (LINE_SCAN_STRETCH - 1), 128));
}

// A window without an LF lies in the line that starts `back` bytes before
// the window's second byte (at most 97) and whose LF comes `to_feed` bytes
// after its last byte (128: none among the 96 bytes looked at): whether
// that line is certainly shorter than a piece. No branch: the one test of
// the answer comes out the same way line after line while no line is as
// long as a piece. A line not known to be short is measured in full.
inline bool one_piece(unsigned back, unsigned to_feed, unsigned reach) {
    return back + to_feed < reach;
}

// The window at `at` holds no LF: its line, measured once. Answers the
// line start behind the line's LF, where the scan goes on (no line starts
// between `at` and it), or nullptr with `found` set where the scan stops.
// Out of line: the loop comes here only for lines that may be long, or
// that the candidates' way has to measure.
template <class V, bool ROOM>
[[gnu::noinline]] const char* pass_line(const char* at, const LineScanRequest& request,
                                        LineScanResult& found) {
    const char* line = nullptr;
    const char* feed = nullptr;
    const char* const short_feed =
        short_line_feed<V, ROOM>(at, request.end, request.capacity, line, feed);
    if (short_feed != nullptr) return short_feed + 1;
    return pass_long_line<V>(line, feed, request, found);
}

// The scan by line starts, from the line start `at` on: the LF before each
// line start and the compared key byte, and every window without an LF
// measured. `found` holds what the scan has counted so far.
template <class V>
LineScanResult scan_line_starts(const char* at, const LineScanRequest& request,
                                LineScanResult found) {
    static_assert(LINE_SCAN_STRETCH % V::WIDTH == 0 && V::WIDTH <= WIDEST_VECTOR);
    const typename V::Vector feed = V::splat('\n');
    const typename V::Vector key = V::splat(request.key[request.key_offset]);
    const std::size_t key_offset = request.key_offset;
    const unsigned reach = one_piece_reach(request.capacity);
    const char* next = nullptr;
    // Two stretches a turn, so that one test of the candidates covers both,
    // while a turn and the measure of a line in it fit before the stop.
    // (A block that short has no last turn to start at.)
    constexpr std::ptrdiff_t TURN = 3 * STRETCH;
    const char* const last_turn = request.stop - at >= TURN ? request.stop - TURN : nullptr;
    constexpr std::size_t N = LINE_SCAN_STRETCH / V::WIDTH;
    while (last_turn != nullptr && at <= last_turn) {
        typename V::Vector first_lfs[N], second_lfs[N];
        typename V::Vector first_feeds, first_candidates, second_feeds, second_candidates;
        fold_stretch<V>(at, feed, key, key_offset, first_lfs, first_feeds, first_candidates);
        fold_stretch<V>(at + STRETCH, feed, key, key_offset, second_lfs, second_feeds,
                        second_candidates);
        const typename V::Vector candidates = V::either(first_candidates, second_candidates);
        // Three tests and branches, each with a way of its own out of the
        // loop, so that what the branch found is not asked again.
        if (__builtin_expect(!V::none(candidates), 0)) {
            // In order: the first stretch's line when it holds no LF (then
            // no candidate either), the candidates, the second stretch's line.
            if (V::marks(first_feeds) == 0) {
                next = pass_line<V, true>(at, request, found);
                if (next == nullptr) return found;
                if (V::marks(second_feeds) == 0) {
                    at = next;
                    continue;
                }
            } else if (judge_candidates<V>(at, V::marks(first_candidates), request, found)) {
                return found;
            }
            if (judge_candidates<V>(opaque(at) + STRETCH, V::marks(second_candidates), request,
                                    found))
                return found;
            if (V::marks(second_feeds) == 0) {
                next = pass_line<V, true>(opaque(at) + STRETCH, request, found);
                if (next == nullptr) return found;
                at = next;
                continue;
            }
            at += 2 * STRETCH;
            continue;
        }
        if (__builtin_expect(V::none(first_feeds), 0)) {
            // The line's start lies in the 96 bytes before `at` (the window
            // before held an LF); its LF, when the line is short, in the
            // second stretch's window, whose first 64 bytes this turn has
            // compared already. Then the scan goes on behind the turn.
            // (A start more than 64 bytes back counts as 96.)
            const std::uint64_t near = feed_bits<V>(at - 64);
            const unsigned back =
                near != 0 ? static_cast<unsigned>(std::countl_zero(near)) : STRETCH;
            const unsigned to_feed = to_first_feed(feed_bits_of<V>(second_lfs),
                                                   feed_bits_of<V, 32>(second_lfs + 64 / V::WIDTH));
            if (__builtin_expect(one_piece(back, to_feed, reach), 1)) {
                at += 2 * STRETCH;
                continue;
            }
            // Measured in full from the line's start, found exactly, and its
            // LF when this turn holds it.
            const char* const line =
                back < 64 ? at - back : at - 64 - std::countl_zero(feed_bits<V>(at - 128));
            next =
                pass_long_line<V>(line, at + STRETCH - 1 + std::min(to_feed, 96u), request, found);
            if (next == nullptr) return found;
            // The line's LF is the first in the second stretch's window,
            // when that holds one. Else the scan goes on behind the line.
            // (F + 1 lies before the turn's end just when F lies in the second
            // stretch's window.)
            at = next > at + 2 * STRETCH ? next : at + 2 * STRETCH;
            continue;
        }
        if (__builtin_expect(V::none(second_feeds), 0)) {
            // The line's start lies in the first stretch's window, whose
            // last 64 bytes this turn has compared already (the LF the
            // start lies behind, an LF in the window after which counts one
            // byte further back).
            const std::uint64_t near = feed_bits_of<V>(first_lfs + 32 / V::WIDTH);
            const unsigned back =
                near != 0 ? static_cast<unsigned>(std::countl_zero(near)) + 1
                          : 65 + static_cast<unsigned>(std::countl_zero(
                                     static_cast<std::uint32_t>(feed_bits_of<V, 32>(first_lfs))));
            const char* const ahead = at + 2 * STRETCH - 1;
            const unsigned to_feed =
                to_first_feed(feed_bits<V>(ahead), feed_bits<V, 32>(ahead + 64));
            if (__builtin_expect(one_piece(back, to_feed, reach), 1)) {
                at = ahead + to_feed + 1;
                continue;
            }
            next = pass_long_line<V>(opaque(at) + STRETCH - back, ahead + std::min(to_feed, 96u),
                                     request, found);
            if (next == nullptr) return found;
            at = next;
            continue;
        }
        at += 2 * STRETCH;
    }
    while (request.stop - at >= STRETCH) {
        typename V::Vector lfs[N], feeds, candidates;
        fold_stretch<V>(at, feed, key, key_offset, lfs, feeds, candidates);
        if (judge_candidates<V>(at, V::marks(candidates), request, found)) return found;
        if (V::marks(feeds) == 0) {
            next = pass_line<V, false>(at, request, found);
            if (next == nullptr) return found;
            at = next;
            continue;
        }
        at += STRETCH;
    }
    found.at = at;
    return found;
}

// The position after the last LF in [floor, at), or nullptr when there is
// none: 64 bytes a step back, for the line a candidate lies in.
template <class V>
inline const char* after_last_feed(const char* at, const char* floor) {
    for (; at - floor >= 64; at -= 64) {
        const std::uint64_t bits = feed_bits<V>(at - 64);
        if (bits != 0) return at - std::countl_zero(bits);
    }
    for (; at > floor; --at)
        if (at[-1] == '\n') return at;
    return nullptr;
}

// The two key bytes that the key's search compares at every position: the
// byte the stream chose (key_offset) and its neighbour in the key.
struct KeyPair {
    std::size_t first, second;
};

inline bool key_pair_of(const LineScanRequest& request, KeyPair& pair) {
    const std::size_t length = std::min(request.key_length, LINE_SCAN_MAX_KEY_OFFSET + 1);
    if (length < 2) return false;
    const std::size_t offset = request.key_offset;
    pair = {offset, offset + 1 < length ? offset + 1 : offset - 1};
    return true;
}

// The search by the key first: at every position, whether two of the key's
// bytes stand there (two compares and an AND a vector, one test a turn of
// two stretches), and only where they do, whether the position starts a
// piece: a line start, or a multiple of the capacity into a line that long.
// It keeps no count of LFs, so lines of any length cost it the same. Most
// text holds the pair nowhere but in its key lines; a file that holds it in
// many places is left, from the line the search has reached, to the scan by
// line starts. Answers where that scan goes on (the rest of the block, too
// near its end for a turn and a piece, is always its), or nullptr with
// `found` set where the search stops.
template <class V>
const char* search_key_first(const char* from, const LineScanRequest& request, const KeyPair& pair,
                             LineScanResult& found) {
    constexpr std::size_t W = V::WIDTH;
    constexpr std::size_t N = 2 * LINE_SCAN_STRETCH / W;
    constexpr std::ptrdiff_t TURN = 2 * STRETCH;
    const typename V::Vector first = V::splat(request.key[pair.first]);
    const typename V::Vector second = V::splat(request.key[pair.second]);
    const std::size_t capacity = request.capacity;
    // Every position of a turn has a full piece and the compared bytes in
    // the block: what the scan by line starts would judge there, this
    // search judges alike. (The widest vector's room, so that every path
    // hands over at the same place.)
    const std::ptrdiff_t room =
        TURN + static_cast<std::ptrdiff_t>(capacity + LINE_SCAN_MAX_KEY_OFFSET + WIDEST_VECTOR + 1);
    // Positions where the pair stood that start no piece: beyond this many
    // (16, and one a KiB), the scan by line starts costs less.
    std::size_t strays = 0;
    const char* line = from;   // the start of the line that `known` lies in
    const char* known = from;  // no LF in [line, known)
    // The turns load the first byte's vectors at a multiple of the widest
    // vector: a load that crosses into a second cache line costs two, and so
    // only every other load of the second byte's does. The first turn
    // begins up to 31 bytes before `from` (the scan may read 64 bytes back),
    // and passes over what it finds there.
    const char* at = from - (reinterpret_cast<std::uintptr_t>(from + pair.first) % WIDEST_VECTOR);
    if (request.end - at < room) return from;
    while (request.end - at >= room) {
        typename V::Vector any = V::both(V::equal(V::load(at + pair.first), first),
                                         V::equal(V::load(at + pair.second), second));
#pragma GCC unroll 16
        for (std::size_t k = 1; k < N; ++k)
            any = V::either(any, V::both(V::equal(V::load(at + pair.first + k * W), first),
                                         V::equal(V::load(at + pair.second + k * W), second)));
        if (__builtin_expect(V::none(any), 1)) {
            at += TURN;
            continue;
        }
        // Each position in order, vector by vector.
        for (std::size_t k = 0; k < N; ++k) {
            const char* const base = at + k * W;
            std::uint32_t marks = V::marks(V::both(V::equal(V::load(base + pair.first), first),
                                                   V::equal(V::load(base + pair.second), second)));
            for (; marks != 0; marks &= marks - 1) {
                const char* const q = base + std::countr_zero(marks);
                if (q < from) continue;
                if (q[-1] == '\n') {
                    line = q;
                } else {
                    if (const char* start = after_last_feed<V>(q, known)) line = start;
                    const auto into = static_cast<std::size_t>(q - line);
                    if (into < capacity || into % capacity != 0) {
                        ++strays;
                        ++found.misses;
                        known = q;
                        continue;
                    }
                }
                known = q;
                if (stops_at_piece<V>(q, request)) {
                    found.event = LineScanEvent::KEY_LINE;
                    found.at = q;
                    return nullptr;
                }
                ++found.misses;
            }
        }
        at += TURN;
        if (strays > 16 + static_cast<std::size_t>(at - from) / 1024) break;
    }
    // The line that `at` lies in, when it began before `at`, is followed to
    // its LF, its pieces compared on the way; the scan by line starts goes
    // on behind it.
    if (const char* start = after_last_feed<V>(at, known)) line = start;
    if (line == at) return at;
    return pass_long_line<V>(line, at, request, found);
}

template <class V>
LineScanResult scan_lines(const char* from, const LineScanRequest& request) {
    LineScanResult found{LineScanEvent::LIMIT, from};
    KeyPair pair{};
    const char* at = from;
    if (key_pair_of(request, pair)) {
        at = search_key_first<V>(from, request, pair, found);
        if (at == nullptr) return found;
    }
    return scan_line_starts<V>(at, request, found);
}

}  // namespace line_scan_generic
