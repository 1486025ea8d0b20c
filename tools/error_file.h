// Finding and reading the error text file for the author tools.
#pragma once

#include <string>

// Locates the ERROR.TXT the module would open, by the module's own search:
// the current directory, then each directory that DPATH lists, in order, and
// a path that fits with its NUL into the module's 128-byte field. Returns
// true and sets `path`; else false and sets `reason`, a message that names
// the file ("ERROR.TXT: ...").
bool locate_error_file(std::string& path, std::string& reason);

// Reads all bytes of the file at `path` into `bytes`, opened as the module
// opens it (TextStream::open: read only, with the shared lock held while the
// bytes are read, so a writer holding a write lock makes it fail). Returns 0,
// or an errno value when it cannot be opened or read: EISDIR for a
// directory, EAGAIN for a file locked for writing. The bytes are read in
// order, so a pipe (/dev/stdin) works as well as a regular file: what the
// stream refuses as no regular file is read through a plain open instead,
// since the caller named it on purpose.
int read_file_bytes(const std::string& path, std::string& bytes);

// The reason read_file_bytes() failed, for "errtxt: FILE: reason".
std::string read_failure_reason(int error);
