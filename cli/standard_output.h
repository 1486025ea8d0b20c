// Standard output as a command writes its answer, and the one report of an
// answer that did not reach it: a report that did not reach its reader must
// not pass for one that did.
#pragma once

#include <cstddef>
#include <string_view>

// Says on standard error "errtxt: standard output: REASON", the reason of
// the errno value `error` (EIO when it is 0, as after a failed flush that
// set none), and answers the exit status of a failure.
int report_standard_output_failure(int error);

// Writes to standard output through the C library's buffer. The first
// write or flush that fails is remembered with its reason, and nothing more
// is written after it.
class StandardOutput {
public:
    bool write(std::string_view bytes);

    // Hands what is buffered to the system; false when it, or a write
    // before it, failed.
    bool flush();

    // Says why the output failed (report_standard_output_failure) and
    // answers the exit status.
    int report() const;

private:
    void fail();

    int error_ = 0;
};
