#include "host/encoding_choice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/control_program.h"
#include "state/module_interface.h"
#include "text/text_codec.h"
#include "text/utf8_validation.h"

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
    // Only a regular file is read: a FIFO or a device would block or never
    // end. The path may have been swapped since the search found it, so the
    // open does not wait and the descriptor, not the path, is tested.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return codec.name();
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return codec.name();
    }
    // Block by block, so that a large file is never held whole.
    text::Utf8Validator validator;
    char block[READ_BLOCK_SIZE];
    for (;;) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || !validator.feed(std::string_view(block, static_cast<std::size_t>(got))))
            break;
    }
    close(fd);
    return text::TextCodec::auto_choice(validator.finish()).name();
}
