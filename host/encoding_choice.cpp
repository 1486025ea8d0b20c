#include "host/encoding_choice.h"

#include <sys/stat.h>

#include <fstream>
#include <string_view>

#include "platform/control_program.h"
#include "state/module_interface.h"
#include "text/text_codec.h"
#include "text/utf8_decoder.h"

namespace {

// Where the module looks for the file: the current directory, then DPATH.
constexpr std::uint32_t MODULE_SEARCH_FLAGS =
    SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT;
constexpr std::uint32_t PATH_BUFFER_SIZE = 4096;
constexpr std::size_t READ_BLOCK_SIZE = 64 * 1024;

}  // namespace

std::string resolve_encoding(const std::string& name) {
    const text::TextCodec codec = text::TextCodec::open(name);
    if (!codec.is_auto()) return codec.name();
    char path[PATH_BUFFER_SIZE];
    if (search_path(MODULE_SEARCH_FLAGS, ERROR_PATH_VARIABLE, ERROR_FILE_NAME, path, sizeof path) !=
        SEARCH_PATH_FOUND) {
        return codec.name();
    }
    // Only a regular file is read: a FIFO or a device would block or never end.
    struct stat status {};
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return codec.name();
    std::ifstream in(path, std::ios::binary);
    if (!in) return codec.name();
    // Block by block, so that a large file is never held whole.
    text::Utf8Validator validator;
    char block[READ_BLOCK_SIZE];
    for (;;) {
        in.read(block, sizeof block);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0 || !validator.feed(std::string_view(block, got))) break;
    }
    return text::TextCodec::auto_choice(validator.finish()).name();
}
