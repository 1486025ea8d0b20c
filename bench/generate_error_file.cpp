// generate_error_file SIZE FILE [SHAPE]: writes a generated error text file
// of at least SIZE bytes (suffixes K, M, G: binary) in one of the shapes of
// error_file_shape_named ("short" when none is named) and prints the key of
// its last entry. The same file every time; bench/compare.sh uses it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/error_file_generator.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: generate_error_file SIZE FILE [short|lf|long|mixed|dense|alike]\n");
        return 2;
    }
    char* end = nullptr;
    unsigned long long size = std::strtoull(argv[1], &end, 10);
    switch (*end) {
        case 'G': size <<= 10; [[fallthrough]];
        case 'M': size <<= 10; [[fallthrough]];
        case 'K':
            size <<= 10;
            ++end;
            break;
        default: break;
    }
    if (end == argv[1] || *end != '\0' || size == 0) {
        std::fprintf(stderr, "generate_error_file: %s: not a size\n", argv[1]);
        return 2;
    }
    ErrorFileShape shape;
    if (!error_file_shape_named(argc == 4 ? argv[3] : "short", shape)) {
        std::fprintf(stderr, "generate_error_file: %s: not a shape\n", argv[3]);
        return 2;
    }
    shape.size = static_cast<std::size_t>(size);
    GeneratedErrorFile file;
    if (!write_error_file(argv[2], shape, file)) {
        std::fprintf(stderr, "generate_error_file: %s: cannot write it\n", argv[2]);
        return 2;
    }
    std::printf("%s\n", file.last_key.c_str());
    return 0;
}
