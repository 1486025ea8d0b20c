// The portable scan: eight bytes at a time in 64-bit words (byte_words.h);
// a stretch that holds a candidate is then looked at byte by byte.
#include <cstdint>

#include "lookup/byte_words.h"
#include "lookup/line_scan.h"

LineScanResult scan_lines_portable(const char* from, const char* stop, char key_byte,
                                   std::size_t key_offset) {
    const std::uint64_t feeds = byte_word_of('\n');
    const std::uint64_t keys = byte_word_of(key_byte);
    const char* at = from;
    for (; stop - at >= static_cast<std::ptrdiff_t>(LINE_SCAN_STRETCH); at += LINE_SCAN_STRETCH) {
        std::uint64_t any_feed = 0;
        std::uint64_t any_candidate = 0;
        for (std::size_t i = 0; i < LINE_SCAN_STRETCH; i += BYTE_WORD_SIZE) {
            const std::uint64_t feed = equal_bytes(load_byte_word(at - 1 + i), feeds);
            any_feed |= feed;
            any_candidate |= feed & equal_bytes(load_byte_word(at + key_offset + i), keys);
        }
        if (any_candidate != 0) {
            for (std::size_t i = 0;; ++i)
                if (at[i - 1] == '\n' && at[i + key_offset] == key_byte) return {LineScanEvent::CANDIDATE, at + i};
        }
        if (any_feed == 0) return {LineScanEvent::NO_LINE_FEED, at};
    }
    return {LineScanEvent::LIMIT, at};
}
