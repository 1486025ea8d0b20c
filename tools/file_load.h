// Load, the first stage of check and list: the error text file found and
// read whole into memory, through the one function that every command
// uses, and the one place that turns a failure to find, open or read it
// into the message a person reads.
#pragma once

#include <string>

#include "outcome/read_result.h"
#include "tools/large_blocks.h"

// Locates the ERROR.TXT the module would open, by the module's own search:
// the current directory, then each directory that DPATH lists, in order, and
// a path that fits with its NUL into the module's 128-byte field. Returns
// true and sets `path`; else false and sets `reason`, a message that names
// the file ("ERROR.TXT: ...").
bool locate_error_file(std::string& path, std::string& reason);

// The largest file read: 1 GiB, which no error text file comes near, and
// below which every line number fits an int. --max-size (or
// ERRTXT_MAX_FILE_SIZE) may lower it.
inline constexpr unsigned long long MAX_FILE_SIZE = 1ULL << 30;

// Reads a size limit: a count of bytes, optionally followed by K, M or G
// (KiB, MiB, GiB), at most MAX_FILE_SIZE; null or empty gives MAX_FILE_SIZE.
// Returns false, with `reason` set, for a value that is not one.
bool max_file_size_from(const char* text, unsigned long long& limit, std::string& reason);

// Where the path of a file to read came from: named on the command line (a
// pipe or a terminal is read too), or found by the module's search.
enum class FileOrigin { NAMED, FOUND };

// Reads the file at `path` whole into `bytes`. It is opened as the module
// opens it (read only, with a shared lock held while it is read, so a file
// locked for writing fails with EAGAIN). A regular file is read; a pipe or
// a terminal only when it was named: a file the search found may have been
// swapped for a FIFO since, whose open would wait for a writer
// (TEXT_STREAM_NOT_REGULAR_FILE). Any other device is refused, as is input
// beyond `limit` bytes (EFBIG), whose end may never come; EISDIR for a folder.
ReadResult load_file(const std::string& path, unsigned long long limit, FileOrigin origin,
                     FileBytes& bytes);

// The message for "errtxt: FILE: reason" of a load that failed with `result`,
// `limit` the limit it had.
std::string load_failure_reason(const ReadResult& result, unsigned long long limit);
