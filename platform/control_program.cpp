// The control program's services: the path search and the tone.
#include "platform/control_program.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/path_list.h"
#include "platform/presenter.h"

namespace {

constexpr uint32_t KNOWN_SEARCH_FLAGS = SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT;

// A directory holds the file when the name there is a regular file, or a
// link that leads to one; a directory or a device of that name does not count.
bool is_regular_file(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// Copies the path found with its NUL, or refuses without writing past the
// buffer's end.
uint32_t deliver(std::string_view path, char* buffer, uint32_t buffer_length) {
    if (path.size() >= buffer_length) {
        return SEARCH_PATH_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = '\0';
    return SEARCH_PATH_FOUND;
}

}  // namespace

extern "C" PLATFORM_API uint32_t errtxt_search_path(uint32_t flags, const char* source,
                                                    const char* file_name, char* buffer,
                                                    uint32_t buffer_length) {
    if (source == nullptr || file_name == nullptr || buffer == nullptr ||
        (flags & ~KNOWN_SEARCH_FLAGS) != 0 || file_name[0] == '\0' ||
        std::strchr(file_name, '/') != nullptr) {
        return SEARCH_PATH_INVALID_ARGUMENT;
    }

    // The current directory is searched before any listed directory, and the
    // path found there is the bare name, which opens relative to it.
    if ((flags & SEARCH_PATH_CURRENT_DIRECTORY) != 0 && is_regular_file(file_name)) {
        return deliver(file_name, buffer, buffer_length);
    }

    const char* list = source;
    if ((flags & SEARCH_PATH_ENVIRONMENT) != 0) {
        list = std::getenv(source);
        if (list == nullptr) {
            return SEARCH_PATH_NO_VARIABLE;
        }
    }

    const std::string_view name(file_name);
    std::string candidate;
    for (const std::string_view directory : platform::split_path_list(list)) {
        candidate.assign(directory);
        if (candidate.back() != '/') {
            candidate.push_back('/');
        }
        candidate.append(name);
        if (is_regular_file(candidate.c_str())) {
            // The first directory that holds the file ends the search, also
            // when its path is too long for the caller's buffer.
            return deliver(candidate, buffer, buffer_length);
        }
    }
    return SEARCH_PATH_NOT_FOUND;
}

extern "C" PLATFORM_API uint32_t errtxt_beep(uint32_t frequency, uint32_t duration) {
    presenter_sound_tone(frequency, duration);
    return 0;
}
