// read_floor FILE [KIB]: reads FILE to its end with read() into a block of
// the text stream's size (or of KIB KiB, up to 4 MiB) and looks at none of
// the bytes. What a lookup that reads the file through the stream can at
// best come to; bench/compare.sh runs it beside the lookup at several block
// sizes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lookup/text_stream.h"

namespace {

constexpr std::size_t LARGEST_BLOCK = 4u << 20;
char block[LARGEST_BLOCK];

}  // namespace

int main(int argc, char** argv) {
    std::size_t block_size = TEXT_STREAM_BLOCK_SIZE;
    if (argc == 3) {
        char* end = nullptr;
        const unsigned long kib = std::strtoul(argv[2], &end, 10);
        if (end == argv[2] || *end != '\0' || kib == 0 || kib > LARGEST_BLOCK / 1024) {
            std::fprintf(stderr, "read_floor: %s: not a block size in KiB (1 to 4096)\n", argv[2]);
            return 2;
        }
        block_size = kib * 1024;
    }
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: read_floor FILE [KIB]\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "read_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    for (;;) {
        const ssize_t count = ::read(fd, block, block_size);
        if (count > 0) continue;
        if (count == 0) break;
        if (errno == EINTR) continue;
        std::fprintf(stderr, "read_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    ::close(fd);
    return 0;
}
