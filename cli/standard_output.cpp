#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/program_message.h"
#include "outcome/exit_status.h"

int report_standard_output_failure(int error) {
    print_message(std::string("standard output: ") + std::strerror(error != 0 ? error : EIO));
    return EXIT_USAGE_OR_FAILURE;
}

bool StandardOutput::write(std::string_view bytes) {
    if (error_ != 0) return false;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) fail();
    return error_ == 0;
}

bool StandardOutput::flush() {
    if (error_ != 0) return false;
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail();
    return error_ == 0;
}

int StandardOutput::report() const { return report_standard_output_failure(error_); }

void StandardOutput::fail() { error_ = errno != 0 ? errno : EIO; }
