#include "tools/error_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "lookup/text_stream.h"
#include "platform/control_program.h"
#include "state/module_interface.h"
#include "state/module_state.h"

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
    if (const int error = stream->open(path.c_str()); error != 0) return error;
    // The raw bytes, from the stream's own descriptor: the stream itself
    // hides some of them (see raw_scan.h), and the analysis runs its own
    // streams over this snapshot. Read in order, from where the open left
    // the descriptor (the start), so that a pipe or a terminal reads too.
    bytes.clear();
    char block[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(stream->descriptor(), block, sizeof block);
        if (count > 0) {
            bytes.append(block, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return 0;
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

std::string read_failure_reason(int error) {
    if (error == EAGAIN) return "the file is locked for writing by another process";
    return std::strerror(error);
}
