// The built program started for a test or the benchmark of errtxt view
// --window, on a desktop of the test's own (window/xvfb_viewer.h,
// window/sway_viewer.h): its output kept in a file, its end and its peak
// memory seen, killed with the object when it still runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

using Environment = std::vector<std::pair<std::string, std::string>>;

class ViewerProcess {
public:
    // `program` with `arguments`, this process's environment less `unset`
    // with `set` added (the accessibility bus off, the front end not chosen
    // by the environment, no leak check in a sanitizer build, before `set`).
    ViewerProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& unset, const Environment& set);
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    // Waits for the program to end: its exit status (128 + the signal that
    // ended it), or -1 when it was still running after `limit` (it is
    // killed then).
    int wait(std::chrono::milliseconds limit);
    // The most memory the program had resident, once wait() has seen it end.
    long peak_memory_kib() const { return peak_kib_; }
    // What it wrote to standard output and standard error.
    std::string output() const;

private:
    std::string output_file_;
    pid_t pid_ = -1;
    long peak_kib_ = 0;
};

// Replaces this (child) process with `arguments`; exits 127 when it cannot.
[[noreturn]] void exec_or_exit(const std::vector<std::string>& arguments);
