// The portable scan: eight bytes at a time in 64-bit words (byte_words.h),
// for every processor.
#include <bit>
#include <cstdint>
#include <cstring>

#include "lookup/byte_words.h"
#include "lookup/line_scan.h"
#include "lookup/line_scan_kernel.h"

namespace {

struct PortableWords {
    using Vector = std::uint64_t;
    static constexpr std::size_t WIDTH = BYTE_WORD_SIZE;

    static Vector splat(char byte) { return byte_word_of(byte); }
    static Vector load(const char* at) { return load_byte_word(at); }
    static Vector equal(Vector a, Vector b) { return equal_bytes(a, b); }
    static Vector both(Vector a, Vector b) { return a & b; }
    static Vector either(Vector a, Vector b) { return a | b; }
    static bool none(Vector v) { return v == 0; }

    // equal_bytes marks a byte by its high bit alone.
    static std::uint32_t marks(Vector v) {
        if constexpr (std::endian::native == std::endian::little) {
            // Each high bit moved to bit 56 + its byte's index: the products
            // of the other bits fall below bit 56 or beyond bit 63, and no
            // two of them land on one bit, so nothing carries.
            return static_cast<std::uint32_t>(((v >> 7) * 0x0102040810204080u) >> 56);
        } else {
            unsigned char bytes[WIDTH];
            std::memcpy(bytes, &v, WIDTH);
            std::uint32_t marks = 0;
            for (std::size_t i = 0; i < WIDTH; ++i)
                if (bytes[i] != 0) marks |= std::uint32_t{1} << i;
            return marks;
        }
    }
};

}  // namespace

LineScanResult scan_lines_portable(const char* from, const LineScanRequest& request) {
    return line_scan_generic::scan_lines<PortableWords>(from, request);
}
