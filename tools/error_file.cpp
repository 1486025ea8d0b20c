#include "tools/error_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "lookup/text_stream.h"
#include "platform/control_program.h"
#include "state/module_interface.h"
#include "state/module_state.h"

namespace {

// Reads the descriptor from where it stands into `bytes`, at most `limit`
// bytes; EFBIG when there is more.
int read_in_order(int fd, unsigned long long limit, std::string& bytes) {
    bytes.clear();
    char block[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count > 0) {
            if (bytes.size() + static_cast<unsigned long long>(count) > limit) return EFBIG;
            bytes.append(block, static_cast<std::size_t>(count));
        } else if (count == 0) {
            return 0;
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

// A descriptor of the caller's, closed with it.
class PlainFile {
public:
    explicit PlainFile(int fd) : fd_(fd) {}
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;
    ~PlainFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool locate_error_file(std::string& path, std::string& reason) {
    char found[SEARCH_RESULT_SIZE] = {};
    const uint32_t status = search_path(SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT,
                                        ERROR_PATH_VARIABLE, ERROR_FILE_NAME, found, sizeof found);
    const std::string name = ERROR_FILE_NAME;
    switch (status) {
        case SEARCH_PATH_FOUND: path = found; return true;
        case SEARCH_PATH_NOT_FOUND:
            reason = name +
                     ": not found in the current directory or in the directories that DPATH lists";
            break;
        case SEARCH_PATH_NO_VARIABLE:
            reason = name + ": not found in the current directory, and DPATH is not set";
            break;
        case SEARCH_PATH_BUFFER_TOO_SMALL:
            reason = name + std::string(": the path found is longer than ") +
                     std::to_string(SEARCH_RESULT_SIZE - 1) + " bytes, so the module cannot use it";
            break;
        default:
            reason = name + std::string(": the path search failed with status ") +
                     std::to_string(status);
            break;
    }
    return false;
}

bool max_file_size_from(const char* text, unsigned long long& limit, std::string& reason) {
    if (text == nullptr || text[0] == '\0') {
        limit = DEFAULT_MAX_FILE_SIZE;
        return true;
    }
    const std::string value = text;
    std::size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
    unsigned shift = 0;
    const std::string unit = value.substr(digits);
    if (unit == "K" || unit == "k")
        shift = 10;
    else if (unit == "M" || unit == "m")
        shift = 20;
    else if (unit == "G" || unit == "g")
        shift = 30;
    else if (!unit.empty())
        digits = 0;
    if (digits == 0 || digits > 15) {
        reason = "'" + value +
                 "' is not a size: give a number of bytes, optionally followed by K, M or G";
        return false;
    }
    limit = std::stoull(value.substr(0, digits)) << shift;
    return true;
}

FileBytes::~FileBytes() {
    if (mapped_ != nullptr) ::munmap(mapped_, mapped_size_);
}

int FileBytes::load(const std::string& path, unsigned long long limit, FileOrigin origin) {
    if (const int error = load_bytes(path, limit, origin); error != 0) return error;
    // A file holds at most one line for each byte; a larger one is
    // counted a stretch at a time, each stretch's pages released behind it.
    const std::string_view bytes = view();
    if (bytes.size() <= MAX_FILE_LINES) return 0;
    const auto release = [this](std::size_t offset) { release_before(offset); };
    return exceeds_line_limit(bytes, MAX_FILE_LINES, release) ? ETOO_MANY_LINES : 0;
}

void FileBytes::release_before(std::size_t offset) {
    if (mapped_ == nullptr) return;
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(offset, mapped_size_) / page * page;
    if (end < released_) released_ = 0;  // a new pass from the file's start
    if (end < released_ + RELEASE_STEP) return;
    // The mapping is private and never written, so its pages are the file's
    // and come back from it when they are read again.
    ::madvise(mapped_ + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

int FileBytes::load_bytes(const std::string& path, unsigned long long limit, FileOrigin origin) {
    // Opened as the module opens it, with its shared lock held as long as
    // the bytes are; the raw bytes come from the stream's own descriptor,
    // as the stream itself hides some of them (see raw_lines.h) and the
    // analysis runs its own streams over this snapshot.
    stream_ = std::make_unique<TextStream>();
    const int error = stream_->open(path.c_str());
    if (error != 0 && error != TEXT_STREAM_NOT_REGULAR_FILE) return error;
    if (error == TEXT_STREAM_NOT_REGULAR_FILE && origin == FileOrigin::FOUND) return error;
    if (error == TEXT_STREAM_NOT_REGULAR_FILE) {
        // A pipe, a terminal or a device, named on purpose. A device other
        // than a terminal is no text file: /dev/zero never ends.
        PlainFile plain(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (plain.fd() < 0) return errno;
        struct stat status {};
        if (::fstat(plain.fd(), &status) != 0) return errno;
        if ((S_ISCHR(status.st_mode) && !::isatty(plain.fd())) || S_ISBLK(status.st_mode))
            return EFTYPE_DEVICE;
        return read_in_order(plain.fd(), limit, read_);
    }
    const int fd = stream_->descriptor();
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errno;
    const auto size = static_cast<unsigned long long>(status.st_size);
    if (size > limit) return EFBIG;
    if (size > 0) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            ::madvise(map, static_cast<std::size_t>(size), MADV_SEQUENTIAL);
            mapped_ = static_cast<char*>(map);
            mapped_size_ = static_cast<std::size_t>(size);
            return 0;
        }
    }
    // Read in order, from where the open left the descriptor (the start).
    return read_in_order(fd, limit, read_);
}

int read_file_bytes(const std::string& path, std::string& bytes) {
    FileBytes file;
    if (const int error = file.load(path, DEFAULT_MAX_FILE_SIZE, FileOrigin::NAMED); error != 0)
        return error;
    bytes.assign(file.view());
    return 0;
}

bool exceeds_line_limit(std::string_view bytes, std::size_t max_lines,
                        const std::function<void(std::size_t)>& done_before) {
    std::size_t lines = !bytes.empty() && bytes.back() != '\n' ? 1 : 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.size(), at + FileBytes::RELEASE_STEP);
        lines += static_cast<std::size_t>(std::count(bytes.data() + at, bytes.data() + end, '\n'));
        if (lines > max_lines) return true;
        if (done_before) done_before(end);
        at = end;
    }
    return false;
}

std::string read_failure_reason(int error, unsigned long long limit) {
    if (error == EAGAIN) return "the file is locked for writing by another process";
    if (error == EFTYPE_DEVICE) return "a device, not a text file: a device may never end";
    if (error == ETOO_MANY_LINES)
        return "more than " + std::to_string(MAX_FILE_LINES) +
               " lines, more than check and list number";
    if (error == EFBIG)
        return "larger than the limit of " + std::to_string(limit) +
               " bytes, which --max-size or ERRTXT_MAX_FILE_SIZE sets";
    if (error == ENOMEM) return "not enough memory to analyse the file";
    if (error == TEXT_STREAM_NOT_REGULAR_FILE) return "not a regular file";
    return std::strerror(error);
}
