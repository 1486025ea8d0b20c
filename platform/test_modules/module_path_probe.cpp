// Loads the module named by its argument through the module loader and
// prints the description of the module found and the file it came from, one
// line each; on failure the loader's status and reason. The loader's tests
// run a copy of it placed in a bin/ folder of their own.
#include <cstdio>

#include "platform/module_loader.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: module_path_probe NAME\n");
        return 2;
    }
    ModuleHandle module = 0;
    char message[512];
    const uint32_t status = load_module(argv[1], &module, message, sizeof message);
    if (status != MODULE_LOADED) {
        std::printf("status %u: %s\n", status, message);
        return 1;
    }
    std::printf("%s\n%s\n", query_module_definition(module)->description,
                query_module_path(module));
    free_module(module);
    return 0;
}
