// Runs the built errtxt program with a pseudo-terminal as its standard
// output, as a reader at a terminal would, and captures the bytes the
// terminal was given (in raw mode, so nothing is translated on the way),
// its standard error and its exit status. The terminal is no controlling
// terminal of the program's session (it has no /dev/tty); its standard
// input is /dev/null, or the terminal too (TerminalKeys::FROM_TERMINAL),
// where nobody types.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support/program_runner.h"

enum class TerminalKeys { NONE, FROM_TERMINAL };

inline ProgramRun run_program_in_terminal(const std::string& program,
                                          const std::vector<std::string>& args,
                                          const ProgramOptions& options = {},
                                          TerminalKeys keys = TerminalKeys::NONE) {
    ProgramRun run;
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
    const std::string terminal = ptsname(master);
    int err_pipe[2];
    if (pipe2(err_pipe, O_CLOEXEC) != 0) return run;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int slave = setsid() < 0 ? -1 : open(terminal.c_str(), O_RDWR | O_NOCTTY);
        termios mode{};
        if (slave < 0 || tcgetattr(slave, &mode) != 0) _exit(127);
        cfmakeraw(&mode);
        if (tcsetattr(slave, TCSANOW, &mode) != 0 || dup2(slave, 1) < 0 || dup2(err_pipe[1], 2) < 0)
            _exit(127);
        const int input = keys == TerminalKeys::FROM_TERMINAL ? slave : open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, 0) < 0) _exit(127);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(127);
        for (const auto& name : options.unset_env) unsetenv(name.c_str());
        for (const auto& [name, value] : options.set_env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        alarm(20);  // a run that hangs fails the test instead of stopping it
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(err_pipe[1]);
    pollfd fds[2] = {{err_pipe[0], POLLIN, 0}, {master, POLLIN, 0}};
    std::string* sinks[2] = {&run.err, &run.out};
    char buffer[4096];
    // Until standard error closes and the terminal has nothing more (EIO
    // once the child, the last holder of the other side, has gone).
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (poll(fds, 2, 30000) <= 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            else
                fds[i].fd = -1;
        }
    }
    close(err_pipe[0]);
    close(master);
    int wstatus = 0;
    waitpid(child, &wstatus, 0);
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}
