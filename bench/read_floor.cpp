// read_floor FILE: reads FILE to its end with read() into a block of the
// text stream's size and looks at none of the bytes. What a lookup that
// reads the file through the stream can at best come to; bench/compare.sh
// runs it beside the lookup.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lookup/text_stream.h"

namespace {

char block[TEXT_STREAM_BLOCK_SIZE];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_floor FILE\n");
        return 2;
    }
    const int fd = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "read_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count > 0) continue;
        if (count == 0) break;
        if (errno == EINTR) continue;
        std::fprintf(stderr, "read_floor: %s: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    ::close(fd);
    return 0;
}
