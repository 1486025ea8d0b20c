// The control program's services: the path search (with the answers a host
// sets for a name) and the tone.
#include "platform/control_program.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/call_trace.h"
#include "platform/path_list.h"
#include "platform/presenter.h"
#include "platform/search_path_answers.h"
#include "text/escape.h"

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

// The host's answers, by file name. Never destroyed: a search may run from
// an exit handler after the library's static objects are gone.
std::map<std::string, std::string, std::less<>>& host_answers() {
    static auto* answers = new std::map<std::string, std::string, std::less<>>;
    return *answers;
}

// The path the last successful search delivered.
std::string& last_found() {
    static auto* path = new std::string;
    return *path;
}

const char* search_status_text(uint32_t status) {
    switch (status) {
        case SEARCH_PATH_FOUND: return "found";
        case SEARCH_PATH_NOT_FOUND: return "not found";
        case SEARCH_PATH_NO_VARIABLE: return "no such variable";
        case SEARCH_PATH_BUFFER_TOO_SMALL: return "buffer too small";
        case SEARCH_PATH_INVALID_ARGUMENT: return "invalid argument";
        default: return "unknown status";
    }
}

uint32_t search(uint32_t flags, const char* source, const char* file_name, char* buffer,
                uint32_t buffer_length, bool& host_answer) {
    host_answer = false;
    if (source == nullptr || file_name == nullptr || buffer == nullptr ||
        (flags & ~KNOWN_SEARCH_FLAGS) != 0 || file_name[0] == '\0' ||
        std::strchr(file_name, '/') != nullptr) {
        return SEARCH_PATH_INVALID_ARGUMENT;
    }

    const auto answer = host_answers().find(std::string_view(file_name));
    if (answer != host_answers().end()) {
        host_answer = true;
        return is_regular_file(answer->second.c_str())
                   ? deliver(answer->second, buffer, buffer_length)
                   : SEARCH_PATH_NOT_FOUND;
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

}  // namespace

namespace platform {

void reset_search_path_answers() {
    host_answers().clear();
    last_found().clear();
}

}  // namespace platform

extern "C" PLATFORM_API uint32_t errtxt_search_path(uint32_t flags, const char* source,
                                                    const char* file_name, char* buffer,
                                                    uint32_t buffer_length) {
    bool host_answer = false;
    const uint32_t status = platform::traced_call(
        [&] {
            std::string call = "search_path(";
            call.append(text::hex_number(flags)).append(", ");
            call.append(platform::quoted_text(source)).append(", ");
            call.append(platform::quoted_text(file_name)).append(", buffer of ");
            return call.append(std::to_string(buffer_length)).append(")");
        },
        [&] { return search(flags, source, file_name, buffer, buffer_length, host_answer); },
        [&](uint32_t result) {
            std::string answer = std::to_string(result);
            answer.append(" (").append(search_status_text(result)).append(")");
            if (result == SEARCH_PATH_FOUND)
                answer.append(" ").append(platform::quoted_text(buffer));
            if (host_answer) answer += ", the host's answer for this name";
            if (result == SEARCH_PATH_NO_VARIABLE)
                answer.append(": ").append(platform::quoted_text(source)).append(" is not set");
            return answer;
        });
    if (status == SEARCH_PATH_FOUND) last_found().assign(buffer);
    return status;
}

extern "C" PLATFORM_API uint32_t errtxt_set_search_path_answer(const char* file_name,
                                                               const char* path) {
    if (file_name == nullptr || file_name[0] == '\0' || std::strchr(file_name, '/') != nullptr) {
        return 0;
    }
    if (path == nullptr) {
        host_answers().erase(std::string(file_name));
    } else {
        host_answers()[file_name] = path;
    }
    return 1;
}

extern "C" PLATFORM_API const char* errtxt_query_last_found_path(void) {
    return last_found().c_str();
}

extern "C" PLATFORM_API uint32_t errtxt_beep(uint32_t frequency, uint32_t duration) {
    return platform::traced_call(
        [&] { return "beep(" + std::to_string(frequency) + ", " + std::to_string(duration) + ")"; },
        [&] {
            presenter_sound_tone(frequency, duration);
            return uint32_t{0};
        },
        [](uint32_t result) { return std::to_string(result); });
}
