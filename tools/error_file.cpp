#include "tools/error_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "module/module_state.h"
#include "platform/control_program.h"

bool locate_error_file(std::string& path, std::string& reason) {
    char found[SEARCH_RESULT_SIZE] = {};
    const uint32_t status = search_path(SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT,
                                        ERROR_FILE_PATH_VARIABLE, ERROR_FILE_NAME, found, sizeof found);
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
        reason = name + std::string(": the path found is longer than ") + std::to_string(SEARCH_RESULT_SIZE - 1) +
                 " bytes, so the module cannot use it";
        break;
    default:
        reason = name + std::string(": the path search failed with status ") + std::to_string(status);
        break;
    }
    return false;
}

int read_file_bytes(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat status {};
    if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(fd);
        return error;
    }
    bytes.clear();
    char block[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count > 0) {
            bytes.append(block, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            return error;
        }
    }
    ::close(fd);
    return 0;
}
