#include "outcome/read_result.h"

#include <cerrno>

#include "outcome/failure_reason.h"

std::string read_failure_reason(const ReadResult& result, unsigned long long limit,
                                unsigned long long max_lines) {
    switch (result.kind) {
        case ReadResult::Kind::READ: return "";
        case ReadResult::Kind::DEVICE: return "a device, not a text file: a device may never end";
        case ReadResult::Kind::TOO_MANY_LINES:
            return "more than " + std::to_string(max_lines) +
                   " lines, more than check and list number";
        case ReadResult::Kind::SYSTEM_ERROR: break;
    }
    if (result.error == EFBIG)
        return "larger than the limit of " + std::to_string(limit) +
               " bytes, which --max-size or ERRTXT_MAX_FILE_SIZE sets";
    if (result.error == ENOMEM) return "not enough memory to analyse the file";
    return failure_reason(result.error);
}
