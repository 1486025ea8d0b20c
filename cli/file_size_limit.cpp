#include "cli/file_size_limit.h"

#include <cstdlib>

#include "tools/error_file.h"

bool resolve_max_file_size(bool given, const std::string& option, unsigned long long& limit, std::string& reason) {
    if (given) {
        if (max_file_size_from(option.c_str(), limit, reason)) return true;
        reason = "--max-size: " + reason;
        return false;
    }
    if (max_file_size_from(std::getenv("ERRTXT_MAX_FILE_SIZE"), limit, reason)) return true;
    reason = "ERRTXT_MAX_FILE_SIZE: " + reason;
    return false;
}
