#include "host/open_file_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// What lock another open of the file meets: a reader's shared lock or a
// writer's, as an open-file-description lock (the module's stream takes one)
// is seen even from the same process.
std::string lock_state(const std::string& path) {
    const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) return std::string(", lock not seen (") + std::strerror(errno) + ")";
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    std::string state;
    if (fcntl(probe, F_OFD_GETLK, &lock) == 0) {
        if (lock.l_type == F_RDLCK) state = ", read-locked";
        if (lock.l_type == F_WRLCK) state = ", write-locked";
    } else {
        state = std::string(", lock not seen (") + std::strerror(errno) + ")";
    }
    close(probe);
    return state;
}

}  // namespace

OpenFileWatch::OpenFileWatch() : directory_(opendir("/proc/self/fd")) {
    if (directory_ == nullptr) directory_error_ = errno;
    look(before_);
}

OpenFileWatch::~OpenFileWatch() {
    if (directory_ != nullptr) closedir(directory_);
}

bool OpenFileWatch::look(std::map<int, std::string>& files) {
    files.clear();
    if (directory_ == nullptr) {
        errno = directory_error_;
        return false;
    }
    rewinddir(directory_);
    const int own = dirfd(directory_);
    errno = 0;
    while (const dirent* entry = readdir(directory_)) {
        char* end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == own) continue;
        const int descriptor = static_cast<int>(number);
        struct stat status {};
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) continue;
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::string(entry->d_name);
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length <= 0) continue;
        files[descriptor] = std::string(target, static_cast<std::size_t>(length));
        errno = 0;
    }
    return errno == 0;
}

std::vector<std::string> OpenFileWatch::changes() {
    std::map<int, std::string> now;
    std::vector<std::string> texts;
    if (!look(now)) {
        // Nothing is known of what opened or closed: the last look stands.
        if (!failure_told_)
            texts.push_back(std::string("open files not watched (") + std::strerror(errno) +
                            "): opens and closes are missing here");
        failure_told_ = true;
        return texts;
    }
    failure_told_ = false;
    for (const auto& [descriptor, path] : before_) {
        const auto found = now.find(descriptor);
        if (found != now.end() && found->second == path) now.erase(found);
    }
    for (const auto& [descriptor, path] : open_) {
        const auto found = now.find(descriptor);
        if (found == now.end() || found->second != path)
            texts.push_back("file closed: " + path + " (descriptor " + std::to_string(descriptor) +
                            ")");
    }
    for (const auto& [descriptor, path] : now) {
        const auto found = open_.find(descriptor);
        if (found == open_.end() || found->second != path)
            texts.push_back("file opened: " + path + " as descriptor " +
                            std::to_string(descriptor) + lock_state(path));
    }
    open_ = std::move(now);
    return texts;
}
