// The portable scan: eight bytes at a time in 64-bit words (byte_words.h).
#include <cstdint>

#include "lookup/byte_words.h"
#include "lookup/line_scan.h"
#include "lookup/line_scan_judge.h"

LineScanResult scan_lines_portable(const char* from, const LineScanRequest& request) {
    const std::uint64_t feeds = byte_word_of('\n');
    const char key_byte = request.key[request.key_offset];
    const std::uint64_t keys = byte_word_of(key_byte);
    const std::size_t key_offset = request.key_offset;
    const char* at = from;
    for (; request.stop - at >= static_cast<std::ptrdiff_t>(LINE_SCAN_STRETCH);
         at += LINE_SCAN_STRETCH) {
        std::uint64_t any_feed = 0;
        std::uint64_t any_candidate = 0;
        for (std::size_t i = 0; i < LINE_SCAN_STRETCH; i += BYTE_WORD_SIZE) {
            const std::uint64_t feed = equal_bytes(load_byte_word(at - 1 + i), feeds);
            any_feed |= feed;
            any_candidate |= feed & equal_bytes(load_byte_word(at + key_offset + i), keys);
        }
        if (any_candidate != 0) {
            StretchMarks marks = {};
            for (std::size_t i = 0; i < LINE_SCAN_STRETCH; ++i)
                if ((at + i)[-1] == '\n' && at[i + key_offset] == key_byte)
                    marks[i / 32] |= std::uint32_t{1} << (i % 32);
            if (const char* line = first_key_line(at, marks, request))
                return {LineScanEvent::KEY_LINE, line};
        }
        if (any_feed == 0) {
            if (const char* line = long_line_start(at, request))
                return {LineScanEvent::LONG_LINE, at, line};
        }
    }
    return {LineScanEvent::LIMIT, at};
}
