#include "outcome/failure_reason.h"

#include <cerrno>
#include <cstring>

#include "lookup/text_stream.h"

std::string failure_reason(int error) {
    if (error == EAGAIN) return "the file is locked for writing by another process";
    if (error == TEXT_STREAM_NOT_REGULAR_FILE) return "not a regular file";
    return std::strerror(error);
}
