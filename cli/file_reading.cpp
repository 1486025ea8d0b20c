#include "cli/file_reading.h"

#include <cstdlib>

#include "text/encoding_option.h"

namespace {

bool resolve_max_file_size(bool given, const std::string& option, unsigned long long& limit,
                           std::string& reason) {
    if (given) {
        if (max_file_size_from(option.c_str(), limit, reason)) return true;
        reason = "--max-size: " + reason;
        return false;
    }
    if (max_file_size_from(std::getenv("ERRTXT_MAX_FILE_SIZE"), limit, reason)) return true;
    reason = "ERRTXT_MAX_FILE_SIZE: " + reason;
    return false;
}

}  // namespace

bool resolve_file_reading(const std::string& encoding, bool max_size_given,
                          const std::string& max_size, FileReading& reading, std::string& reason) {
    std::string encoding_name;
    if (!text::choose_encoding(encoding, encoding_name, reason)) return false;
    reading.codec = text::TextCodec::open(encoding_name);
    return resolve_max_file_size(max_size_given, max_size, reading.limit, reason);
}

std::function<void(std::size_t)> releasing_pages_of(FileBytes& bytes) {
    return [&bytes](std::size_t offset) { bytes.release_before(offset); };
}

int load_error_file(const std::string& path, FileOrigin origin, const FileReading& reading,
                    FileBytes& bytes, std::optional<FileEncoding>& encoding) {
    if (const int error = bytes.load(path, reading.limit, origin); error != 0) return error;
    encoding.emplace(encoding_for(*reading.codec, bytes.view(), releasing_pages_of(bytes)));
    return 0;
}
