/*
 * Runs a program in a forked child whose standard output and error go to a temporary file, and
 * reaps it in wait() or else in the destructor. A positive pid_ means a child not yet reaped. The
 * file outlasts the child, so output() works before and after wait(), until the destructor removes
 * it.
 */
#include "window/viewer_process.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

void exec_or_exit(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv needs a null pointer at the end; the others borrow the strings of `arguments`.
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Not exit(): that would flush stdio buffers copied from the parent a second time.
    _exit(127);
}

ViewerProcess::ViewerProcess(const std::string& program, const std::vector<std::string>& arguments,
                             const std::vector<std::string>& unset, const Environment& set) {
    char pattern[] = "/tmp/errtxt-window-output-XXXXXX";
    const int output = mkstemp(pattern);
    output_file_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(output, 1);
        dup2(output, 2);
        for (const std::string& name : unset) unsetenv(name.c_str());
        // No session bus for the accessibility service in a test.
        setenv("GTK_A11Y", "none", 1);
        unsetenv("ERRTXT_FRONT_END");
        // A sanitizer build checks every access, but not for leaks: the
        // toolkit keeps its caches to the end, and its libraries' stacks
        // are too short to tell them from ours.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // Last, so that `set` can override the defaults above.
        for (const auto& [name, value] : set) setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        exec_or_exit(argv);
    }
    close(output);
}

ViewerProcess::~ViewerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(output_file_.c_str());
}

int ViewerProcess::wait(std::chrono::milliseconds limit) {
    using namespace std::chrono_literals;
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    rusage usage{};
    // Polled, as wait4 has no time limit of its own; it also gives the child's resource usage.
    while (wait4(pid_, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    // Reaped: its number may be reused, so the destructor must not signal it.
    pid_ = -1;
    peak_kib_ = usage.ru_maxrss;
    // Exit status 2 gives 2; SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ViewerProcess::output() const {
    std::ifstream in(output_file_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
