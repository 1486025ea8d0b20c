// How reading a whole file ended: its bytes read, or why not. The reader's
// own refusals have names of their own beside the system's errno values,
// instead of numbers made up to sit among them.
#pragma once

#include <string>

struct ReadResult {
    enum class Kind {
        READ,            // every byte was read
        SYSTEM_ERROR,    // the open or a read failed, or a limit was passed: `error` says which
        DEVICE,          // a character or block device, no text file: it may never end
        TOO_MANY_LINES,  // more lines than the reader numbers
    };

    Kind kind = Kind::READ;
    int error = 0;  // the errno value of a SYSTEM_ERROR (EFBIG: beyond the size limit); else 0

    static ReadResult read() { return {}; }
    static ReadResult system_error(int error) { return {Kind::SYSTEM_ERROR, error}; }
    static ReadResult device() { return {Kind::DEVICE, 0}; }
    static ReadResult too_many_lines() { return {Kind::TOO_MANY_LINES, 0}; }

    bool ok() const { return kind == Kind::READ; }
    bool operator==(const ReadResult&) const = default;
};

// The reason for "errtxt: FILE: reason" of a result that is not ok(), empty
// for one that is: a device and too many lines (more than `max_lines`)
// named as such; of the errno values, EFBIG as the size limit `limit`
// passed, ENOMEM as too little memory for the analysis, every other as
// failure_reason() has it.
std::string read_failure_reason(const ReadResult& result, unsigned long long limit,
                                unsigned long long max_lines);
