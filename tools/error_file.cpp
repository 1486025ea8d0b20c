#include "tools/error_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "lookup/text_stream.h"
#include "platform/control_program.h"
#include "state/module_interface.h"
#include "state/module_state.h"

namespace {

// Reads `fd` to its end into `bytes`; 0 or an errno value.
int read_all(int fd, std::string& bytes);

}  // namespace

bool locate_error_file(std::string& path, std::string& reason) {
    char found[SEARCH_RESULT_SIZE] = {};
    const uint32_t status = search_path(SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT,
                                        ERROR_PATH_VARIABLE, ERROR_FILE_NAME, found, sizeof found);
    const std::string name = ERROR_FILE_NAME;
    switch (status) {
        case SEARCH_PATH_FOUND:
            path = found;
            return true;
        case SEARCH_PATH_NOT_FOUND:
            reason = name + ": not found in the current directory or in the directories that DPATH lists";
            break;
        case SEARCH_PATH_NO_VARIABLE:
            reason = name + ": not found in the current directory, and DPATH is not set";
            break;
        case SEARCH_PATH_BUFFER_TOO_SMALL:
            reason = name + std::string(": the path found is longer than ") +
                     std::to_string(SEARCH_RESULT_SIZE - 1) + " bytes, so the module cannot use it";
            break;
        default:
            reason = name + std::string(": the path search failed with status ") + std::to_string(status);
            break;
    }
    return false;
}

int read_file_bytes(const std::string& path, std::string& bytes) {
    auto stream = std::make_unique<TextStream>();
    int fd = -1;
    int plain_fd = -1;   // a pipe or a device, named on purpose: read without the stream
    if (const int error = stream->open(path.c_str()); error == 0) {
        fd = stream->descriptor();
    } else if (error == TEXT_STREAM_NOT_REGULAR_FILE) {
        plain_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (plain_fd < 0) return errno;
        fd = plain_fd;
    } else {
        return error;
    }
    // The raw bytes, from the stream's own descriptor: the stream itself
    // hides some of them (see raw_scan.h), and the analysis runs its own
    // streams over this snapshot. Read in order, from where the open left
    // the descriptor (the start), so that a pipe or a terminal reads too.
    const int status = read_all(fd, bytes);
    if (plain_fd >= 0) ::close(plain_fd);
    return status;
}

namespace {

int read_all(int fd, std::string& bytes) {
    bytes.clear();
    char block[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count > 0) {
            bytes.append(block, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return 0;
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

}  // namespace

std::string read_failure_reason(int error) {
    if (error == EAGAIN) return "the file is locked for writing by another process";
    return std::strerror(error);
}
