// The reason a file could not be opened or read, for a message
// "errtxt: FILE: reason": one text for each errno value, wherever the
// program opens or reads a file.
#pragma once

#include <string>

// EAGAIN: "the file is locked for writing by another process" (a writer
// holds the lock that TextStream::open asks for);
// TEXT_STREAM_NOT_REGULAR_FILE: "not a regular file"; any other value:
// the system's own text (strerror).
std::string failure_reason(int error);
