// Finding and reading the error text file for the author tools.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lookup/text_stream.h"

// Locates the ERROR.TXT the module would open, by the module's own search:
// the current directory, then each directory that DPATH lists, in order, and
// a path that fits with its NUL into the module's 128-byte field. Returns
// true and sets `path`; else false and sets `reason`, a message that names
// the file ("ERROR.TXT: ...").
bool locate_error_file(std::string& path, std::string& reason);

// The largest file the tools read unless told otherwise: 4 GiB.
inline constexpr unsigned long long DEFAULT_MAX_FILE_SIZE = 4ULL << 30;

// The limit from ERRTXT_MAX_FILE_SIZE when it is set, else the default.
// A value is a count of bytes, optionally followed by K, M or G (KiB, MiB,
// GiB). Returns false, with `reason` set, for a value that is not one.
bool max_file_size_from(const char* text, unsigned long long& limit, std::string& reason);

// Where the path of a file to read came from: named on the command line (a
// pipe or a terminal is read too), or found by the module's search.
enum class FileOrigin { NAMED, FOUND };

// The bytes of an error text file as the tools analyse them: a regular
// file is mapped (its pages are the page cache's, not a copy), anything else
// read in order into memory.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    std::string_view view() const {
        return mapped_ != nullptr ? std::string_view(mapped_, mapped_size_) : read_;
    }

    // Reads the file at `path` as read_file_bytes() does, refusing a device
    // (EFTYPE_DEVICE) and input beyond `limit` bytes (EFBIG), whose end may
    // never come. A file the search found (FileOrigin::FOUND) is read only
    // when it is a regular file at the moment it is opened
    // (TEXT_STREAM_NOT_REGULAR_FILE otherwise): it may have been swapped for
    // a FIFO since the search, whose open would wait for a writer. A file of
    // more than MAX_FILE_LINES lines is refused (ETOO_MANY_LINES). Returns 0
    // or the errno value.
    int load(const std::string& path, unsigned long long limit, FileOrigin origin);

    // Tells that the bytes before `offset` will not be read again soon:
    // the pages of a mapped file that hold them are released, a stretch of
    // RELEASE_STEP bytes at a time, so that a pass over a large file keeps
    // only a few of its pages in memory. They are read from the file again
    // if they are needed. An offset below the last one told starts over
    // from the file's start (the next pass). Bytes read into memory stay.
    void release_before(std::size_t offset);
    static constexpr std::size_t RELEASE_STEP = std::size_t{8} << 20;

private:
    int load_bytes(const std::string& path, unsigned long long limit, FileOrigin origin);

    std::unique_ptr<TextStream>
        stream_;  // held open, so its shared lock lasts as long as the bytes
    std::string read_;
    char* mapped_ = nullptr;
    std::size_t mapped_size_ = 0;
    std::size_t released_ = 0;  // the pages before this offset were released last
};

// Returned for a character or block device, which is no text file: a
// device such as /dev/zero never ends. A terminal is read like a pipe.
inline constexpr int EFTYPE_DEVICE = -1;

// Returned for a file of more lines than the analysis numbers: its line
// numbers are int, and a file within the size limit can hold more lines.
inline constexpr int ETOO_MANY_LINES = -2;
inline constexpr std::size_t MAX_FILE_LINES = 2147483647;

// Whether `bytes` hold more than `max_lines` lines (a last line without a
// line end counted). Counts a stretch at a time, telling `done_before` of
// each stretch counted, and stops as soon as they do.
bool exceeds_line_limit(std::string_view bytes, std::size_t max_lines = MAX_FILE_LINES,
                        const std::function<void(std::size_t)>& done_before = {});

// Reads all bytes of the file at `path` into `bytes`, opened as the module
// opens it (TextStream::open: read only, with the shared lock held while the
// bytes are read, so a writer holding a write lock makes it fail). Returns 0,
// or an errno value when it cannot be opened or read: EISDIR for a
// directory, EAGAIN for a file locked for writing. The bytes are read in
// order, so a pipe (/dev/stdin) works as well as a regular file: what the
// stream refuses as no regular file is read through a plain open instead,
// since the caller named it on purpose; a device other than a terminal is
// refused (EFTYPE_DEVICE). At most DEFAULT_MAX_FILE_SIZE bytes (EFBIG).
int read_file_bytes(const std::string& path, std::string& bytes);

// The reason reading failed, for "errtxt: FILE: reason"; `limit` is the
// limit the read had, named when it was passed.
std::string read_failure_reason(int error, unsigned long long limit = DEFAULT_MAX_FILE_SIZE);
