// take_turns ROUNDS WARMUP NAME COMMAND [NAME COMMAND ...]: runs each
// COMMAND (a line for /bin/sh, which execs it; its output thrown away) once
// a round, all of them in turn, WARMUP rounds untimed and then ROUNDS
// timed, and prints a line per command:
//
//   NAME <TAB> median s <TAB> least s <TAB> median of its time / the first command's
//
// the last over the rounds, the two times of each taken seconds apart. A
// run of each command's runs one after the other (hyperfine's way) lets the
// host's load move between two commands, and on a shared machine their
// ratio with it; taken in turn, both see the same host. The shell's start
// (well under a millisecond) is in every time alike. Exit statuses 0 and 1
// count as a run (a key in no entry ends with 1); any other, or a signal,
// stops the whole.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The seconds COMMAND takes through the shell, what it writes thrown away,
// or a negative number when it did not end with status 0 or 1.
double time_of(const std::string& command) {
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool count_of(const char* text, int least, int& count) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 10000) return false;
    count = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 0;
    int warmup = 0;
    if (argc < 5 || (argc - 3) % 2 != 0 || !count_of(argv[1], 1, rounds) ||
        !count_of(argv[2], 0, warmup)) {
        std::fprintf(stderr, "usage: take_turns ROUNDS WARMUP NAME COMMAND [NAME COMMAND ...]\n");
        return 2;
    }
    std::vector<std::string> names, commands;
    for (int i = 3; i < argc; i += 2) {
        names.push_back(argv[i]);
        commands.push_back(argv[i + 1]);
    }
    std::vector<std::vector<double>> times(commands.size());
    std::vector<std::vector<double>> ratios(commands.size());
    for (int round = 0; round < warmup + rounds; ++round) {
        std::vector<double> taken(commands.size());
        for (std::size_t c = 0; c < commands.size(); ++c) {
            taken[c] = time_of(commands[c]);
            if (taken[c] < 0) {
                std::fprintf(stderr, "take_turns: %s did not end with status 0 or 1\n",
                             commands[c].c_str());
                return 1;
            }
        }
        if (round < warmup) continue;
        for (std::size_t c = 0; c < commands.size(); ++c) {
            times[c].push_back(taken[c]);
            ratios[c].push_back(taken[c] / taken[0]);
        }
    }
    for (std::size_t c = 0; c < commands.size(); ++c)
        std::printf("%s\t%.6f\t%.6f\t%.4f\n", names[c].c_str(), median(times[c]),
                    *std::min_element(times[c].begin(), times[c].end()), median(ratios[c]));
    return 0;
}
