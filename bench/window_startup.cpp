// errtxt view --window from its start to its first frame, beside a minimal
// GTK 4 window (bench/minimal_gtk_window.cpp) started the same way, on a
// virtual X server of its own: the medians of several runs each, and their
// ratio (the aim: at most 1.5). Then the most memory each had resident,
// beside the terminal front end's (errtxt view on a pseudo-terminal).
//
//   window_startup [RUNS]
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "window/xvfb_viewer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr char ERRTXT_TITLE[] = "Error Text Retrieval - 100";
constexpr char MINIMAL_TITLE[] = "minimal GTK 4 window";

struct Run {
    double first_frame_ms = -1;
    long peak_kib = 0;
};

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts the program, waits for its window and for `drawn` to hold for its
// pixels, closes it with Esc.
Run first_frame(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& title, const XvfbServer& server, const Environment& environment,
                bool (*drawn)(const WindowPixels&)) {
    Run run;
    const Clock::time_point start = Clock::now();
    ViewerWindow window(program, arguments, server.display(), environment);
    if (!window.find_window(title, false)) return run;
    while (milliseconds_since(start) < 10000) {
        const std::optional<WindowPixels> pixels = window.pixels();
        if (pixels && drawn(*pixels)) {
            run.first_frame_ms = milliseconds_since(start);
            break;
        }
    }
    window.find_window(title, true);
    window.keys({"Escape"});
    window.wait();
    run.peak_kib = window.peak_memory_kib();
    return run;
}

bool minimal_drawn(const WindowPixels& pixels) {
    const std::uint32_t middle = pixels.at(pixels.width / 2, pixels.height / 2);
    return ((middle >> 16) & 0xFF) > 150 && ((middle >> 8) & 0xFF) < 80;
}

bool errtxt_drawn(const WindowPixels& pixels) { return pixels.colours() > 2; }

// errtxt view in the terminal, on a pseudo-terminal of 80 by 24: the most
// memory it had once it has drawn and q has closed it.
long terminal_peak_kib(const std::string& file) {
    int terminal = -1;
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 24;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid == 0) {
        setenv("TERM", "xterm-256color", 1);
        execl(ERRTXT_PROGRAM, ERRTXT_PROGRAM, "view", "--file", file.c_str(), "100", nullptr);
        _exit(127);
    }
    if (pid < 0) return -1;
    // Read what it draws until it has been quiet for a while.
    char buffer[4096];
    const Clock::time_point start = Clock::now();
    Clock::time_point last = Clock::now();
    while (milliseconds_since(last) < 300 && milliseconds_since(start) < 5000) {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(terminal, &ready);
        timeval wait_for{0, 50000};
        if (select(terminal + 1, &ready, nullptr, nullptr, &wait_for) > 0) {
            if (read(terminal, buffer, sizeof buffer) <= 0) break;
            last = Clock::now();
        }
    }
    if (write(terminal, "q", 1) != 1) kill(pid, SIGTERM);
    // Drain until it ends, so that it never blocks on a full terminal.
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (read(terminal, buffer, sizeof buffer) <= 0) std::this_thread::sleep_for(10ms);
    }
    close(terminal);
    return usage.ru_maxrss;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    XvfbServer server;
    if (server.display().empty()) {
        std::fprintf(stderr, "window_startup: %s\n", server.failure().c_str());
        return 2;
    }
    char folder[] = "/tmp/errtxt-window-startup-XXXXXX";
    if (mkdtemp(folder) == nullptr) return 2;
    const std::string file = std::string(folder) + "/ERROR.TXT";
    {
        std::ofstream out(file, std::ios::binary);
        out << "100 Printer out of paper\r\n   Load paper into the printer.\r\n";
    }
    // A fresh state folder: each window opens at the default size.
    const Environment environment{{"XDG_STATE_HOME", std::string(folder) + "/state"}};

    std::vector<double> minimal;
    std::vector<double> errtxt;
    long minimal_kib = 0;
    long errtxt_kib = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternated, so that a slow moment of the machine hits both.
        const Run yardstick =
            first_frame(MINIMAL_GTK_WINDOW, {}, MINIMAL_TITLE, server, environment, &minimal_drawn);
        const Run viewer = first_frame(ERRTXT_PROGRAM, {"view", "--window", "--file", file, "100"},
                                       ERRTXT_TITLE, server, environment, &errtxt_drawn);
        if (yardstick.first_frame_ms < 0 || viewer.first_frame_ms < 0) {
            std::fprintf(stderr, "window_startup: a window showed no frame\n");
            return 1;
        }
        minimal.push_back(yardstick.first_frame_ms);
        errtxt.push_back(viewer.first_frame_ms);
        minimal_kib = std::max(minimal_kib, yardstick.peak_kib);
        errtxt_kib = std::max(errtxt_kib, viewer.peak_kib);
    }
    const double ratio = median(errtxt) / median(minimal);
    std::printf("first frame, median of %d runs:\n", runs);
    std::printf("  minimal GTK 4 window   %7.1f ms\n", median(minimal));
    std::printf("  errtxt view --window   %7.1f ms  (%.2fx; the aim: at most 1.50x)\n",
                median(errtxt), ratio);
    std::printf("peak resident memory:\n");
    std::printf("  minimal GTK 4 window   %7ld KiB\n", minimal_kib);
    std::printf("  errtxt view --window   %7ld KiB\n", errtxt_kib);
    std::printf("  errtxt view (terminal) %7ld KiB\n", terminal_peak_kib(file));
    std::remove(file.c_str());
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return 0;
}
