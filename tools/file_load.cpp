#include "tools/file_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "lookup/text_stream.h"
#include "outcome/path_search_failure.h"
#include "platform/control_program.h"
#include "state/module_interface.h"
#include "state/module_state.h"

namespace {

// Reads the descriptor from where it stands to its end into `bytes`, at
// most `limit` bytes.
ReadResult read_in_order(int fd, unsigned long long limit, FileBytes& bytes) {
    bytes.clear();
    char block[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, block, sizeof block);
        if (count > 0) {
            if (bytes.size() + static_cast<unsigned long long>(count) > limit)
                return ReadResult::system_error(EFBIG);
            bytes.append(std::string_view(block, static_cast<std::size_t>(count)));
        } else if (count == 0) {
            return ReadResult::read();
        } else if (errno != EINTR) {
            return ReadResult::system_error(errno);
        }
    }
}

// Reads a regular file of `size` bytes straight into `bytes`, then on to
// its end, in case it has grown since, at most `limit` bytes in all.
ReadResult read_whole(int fd, std::size_t size, unsigned long long limit, FileBytes& bytes) {
    bytes.clear();
    char* const into = bytes.extend(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::read(fd, into + done, size - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return ReadResult::system_error(errno);
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    bytes.keep(done);
    FileBytes rest;
    const ReadResult result = read_in_order(fd, limit - done, rest);
    if (result.ok()) bytes.append(rest);
    return result;
}

// A descriptor, closed with it.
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
    const std::uint32_t status =
        search_path(SEARCH_PATH_CURRENT_DIRECTORY | SEARCH_PATH_ENVIRONMENT, ERROR_PATH_VARIABLE,
                    ERROR_FILE_NAME, found, sizeof found);
    if (status == SEARCH_PATH_FOUND) {
        path = found;
        return true;
    }
    reason = path_search_failure(status);
    return false;
}

bool max_file_size_from(const char* text, unsigned long long& limit, std::string& reason) {
    if (text == nullptr || text[0] == '\0') {
        limit = MAX_FILE_SIZE;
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
    if (limit > MAX_FILE_SIZE) {
        reason = "'" + value + "' is more than check and list read: at most 1G (" +
                 std::to_string(MAX_FILE_SIZE) + " bytes)";
        return false;
    }
    return true;
}

ReadResult load_file(const std::string& path, unsigned long long limit, FileOrigin origin,
                     FileBytes& bytes) {
    // Opened as the module opens it, its shared lock held while the bytes
    // are read from the stream's own descriptor.
    const auto stream = std::make_unique<TextStream>();
    const int error = stream->open(path.c_str());
    if (error == 0) {
        struct stat status {};
        if (::fstat(stream->descriptor(), &status) != 0) return ReadResult::system_error(errno);
        if (static_cast<unsigned long long>(status.st_size) > limit)
            return ReadResult::system_error(EFBIG);
        return read_whole(stream->descriptor(), static_cast<std::size_t>(status.st_size), limit,
                          bytes);
    }
    if (error != TEXT_STREAM_NOT_REGULAR_FILE || origin == FileOrigin::FOUND)
        return ReadResult::system_error(error);
    // A pipe, a terminal or a device, named on purpose. A device other
    // than a terminal is no text file: /dev/zero never ends.
    PlainFile plain(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (plain.fd() < 0) return ReadResult::system_error(errno);
    struct stat status {};
    if (::fstat(plain.fd(), &status) != 0) return ReadResult::system_error(errno);
    if ((S_ISCHR(status.st_mode) && !::isatty(plain.fd())) || S_ISBLK(status.st_mode))
        return ReadResult::device();
    return read_in_order(plain.fd(), limit, bytes);
}

std::string load_failure_reason(const ReadResult& result, unsigned long long limit) {
    // No file within the limit holds more lines than an int numbers.
    return read_failure_reason(result, limit, MAX_FILE_SIZE + 1);
}
