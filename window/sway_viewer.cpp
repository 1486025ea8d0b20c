#include "window/sway_viewer.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "test_support/program_runner.h"

namespace {

using namespace std::chrono_literals;

constexpr char SWAY[] = "/usr/bin/sway";
constexpr char SWAYMSG[] = "/usr/bin/swaymsg";
constexpr char WTYPE[] = "/usr/bin/wtype";
constexpr char GRIM[] = "/usr/bin/grim";
constexpr char WL_PASTE[] = "/usr/bin/wl-paste";
// The unprivileged user (nobody, nogroup) that sway runs as for root.
constexpr uid_t NOBODY = 65534;
// How long the compositor has to start, a window to appear, the picture
// to settle.
constexpr auto PATIENCE = 10s;

// The headless output, every window floating at the size it asks for (and
// the one the test asks for), no borders, no X server.
std::string sway_config(int scale) {
    return "output HEADLESS-1 resolution 2400x1600 scale " + std::to_string(scale) +
           "\n"
           "default_border none\n"
           "default_floating_border none\n"
           "for_window [title=\".*\"] floating enable\n"
           "xwayland disable\n";
}

std::string last_lines(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string last;
    while (std::getline(in, line)) last = line;
    return last;
}

// The first window (a view, not a container) named `title`, depth first.
const nlohmann::json* window_named(const nlohmann::json& node, const std::string& title) {
    if (node.contains("pid") && node.value("name", "") == title) return &node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (!node.contains(children)) continue;
        for (const nlohmann::json& child : node[children])
            if (const nlohmann::json* found = window_named(child, title)) return found;
    }
    return nullptr;
}

const nlohmann::json* window_with_id(const nlohmann::json& node, long id) {
    if (node.value("id", 0L) == id) return &node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (!node.contains(children)) continue;
        for (const nlohmann::json& child : node[children])
            if (const nlohmann::json* found = window_with_id(child, id)) return found;
    }
    return nullptr;
}

WindowPlace place_of(const nlohmann::json& node) {
    const nlohmann::json& rect = node["rect"];
    return {node["id"].get<long>(), rect["x"].get<int>(), rect["y"].get<int>(),
            rect["width"].get<int>(), rect["height"].get<int>()};
}

}  // namespace

SwayServer::SwayServer(int scale) {
    start(scale);
    if (!running()) return;
    // A keyboard on the seat for as long as the server runs: each wtype
    // adds one of its own, and a seat that gains and loses its only
    // keyboard at every call loses the keys sent while the window's
    // toolkit takes the new one.
    keyboard_ = fork();
    if (keyboard_ == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        for (const auto& [name, value] : environment_) setenv(name.c_str(), value.c_str(), 1);
        exec_or_exit({WTYPE, "-s", "2000000000"});
    }
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<std::string> inputs = message({"-t", "get_inputs"});
        if (inputs && inputs->find("\"keyboard\"") != std::string::npos) return;
        std::this_thread::sleep_for(20ms);
    }
    failure_ = "sway shows no keyboard for wtype";
}

void SwayServer::start(int scale) {
    char pattern[] = "/tmp/errtxt-sway-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        failure_ = "no folder for sway";
        return;
    }
    folder_ = pattern;
    {
        std::ofstream config(folder_ + "/config");
        config << sway_config(scale);
    }
    const bool root = geteuid() == 0;
    if (root && chown(folder_.c_str(), NOBODY, NOBODY) != 0) {
        failure_ = "cannot hand " + folder_ + " to the user nobody";
        return;
    }
    const std::string log = folder_ + "/sway.log";
    const int log_file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(log_file, 1);
        dup2(log_file, 2);
        if (root && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0))
            _exit(126);
        clearenv();
        setenv("PATH", "/usr/bin:/bin", 1);
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        exec_or_exit({SWAY, "-c", folder_ + "/config"});
    }
    if (log_file >= 0) close(log_file);

    // Ready once both its sockets are there and it answers on the one for
    // its commands with an output.
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            const std::string said = last_lines(log);
            failure_ = std::string(SWAY) + " ended at its start" +
                       (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? " (not installed)" : "") +
                       (said.empty() ? "" : ": " + said);
            return;
        }
        std::string wayland;
        std::string ipc;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos)
                wayland = name;
            if (name.rfind("sway-ipc.", 0) == 0) ipc = entry.path().string();
        }
        if (!wayland.empty() && !ipc.empty()) {
            environment_ = {
                {"XDG_RUNTIME_DIR", folder_}, {"WAYLAND_DISPLAY", wayland}, {"SWAYSOCK", ipc}};
            const std::optional<std::string> outputs = message({"-t", "get_outputs"});
            if (outputs && outputs->find("HEADLESS-1") != std::string::npos) return;
        }
        std::this_thread::sleep_for(20ms);
    }
    failure_ = std::string(SWAY) + " did not become ready: " + last_lines(log);
}

SwayServer::~SwayServer() {
    for (const pid_t pid : {keyboard_, pid_}) {
        if (pid <= 0) continue;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::optional<std::string> SwayServer::message(const std::vector<std::string>& arguments) const {
    ProgramOptions options;
    options.set_env = environment_;
    const ProgramRun run = run_program(SWAYMSG, arguments, options);
    if (run.status != 0) return std::nullopt;
    return run.out;
}

SwayViewerWindow::SwayViewerWindow(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const SwayServer& server, const Environment& environment)
    : server_(server), process_(program, arguments, {"DISPLAY", "SWAYSOCK"}, [&] {
          Environment set = server.environment();
          set.emplace_back("GDK_BACKEND", "wayland");
          set.insert(set.end(), environment.begin(), environment.end());
          return set;
      }()) {}

bool SwayViewerWindow::find_window(const std::string& title) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const std::optional<std::string> tree = server_.message({"-t", "get_tree"})) {
            const nlohmann::json parsed = nlohmann::json::parse(*tree, nullptr, false);
            const nlohmann::json* window = window_named(parsed, title);
            if (window != nullptr && window->value("visible", false) &&
                window->value("focused", false)) {
                id_ = (*window)["id"].get<long>();
                return true;
            }
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

std::optional<WindowPlace> SwayViewerWindow::place() const {
    const std::optional<std::string> tree = server_.message({"-t", "get_tree"});
    if (!tree) return std::nullopt;
    const nlohmann::json parsed = nlohmann::json::parse(*tree, nullptr, false);
    const nlohmann::json* window = window_with_id(parsed, id_);
    if (window == nullptr) return std::nullopt;
    return place_of(*window);
}

void SwayViewerWindow::run_tool(const std::vector<std::string>& arguments) const {
    ProgramOptions options;
    options.set_env = server_.environment();
    run_program(arguments.front(), {arguments.begin() + 1, arguments.end()}, options);
}

void SwayViewerWindow::keys(const std::vector<std::string>& names) {
    // A pause before each key, as a reader's: the toolkit takes wtype's
    // keyboard (and its key map) in over the seat's first.
    std::vector<std::string> arguments{WTYPE};
    for (const std::string& name : names) {
        std::vector<std::string> modifiers;
        std::string key = name;
        for (std::size_t plus = key.find('+'); plus != std::string::npos && plus + 1 < key.size();
             plus = key.find('+')) {
            modifiers.push_back(key.substr(0, plus));
            key = key.substr(plus + 1);
        }
        arguments.insert(arguments.end(), {"-s", "30"});
        for (const std::string& modifier : modifiers)
            arguments.insert(arguments.end(), {"-M", modifier});
        arguments.insert(arguments.end(), {"-k", key});
        for (const std::string& modifier : modifiers)
            arguments.insert(arguments.end(), {"-m", modifier});
    }
    run_tool(arguments);
}

void SwayViewerWindow::type(const std::string& text) {
    run_tool({WTYPE, "-s", "30", "-d", "20", text});
}

void SwayViewerWindow::resize(int width, int height) {
    server_.message({"[con_id=" + std::to_string(id_) + "]", "resize", "set", "width",
                     std::to_string(width), "px", "height", std::to_string(height), "px"});
}

void SwayViewerWindow::close() {
    server_.message({"[con_id=" + std::to_string(id_) + "]", "kill"});
}

std::optional<WindowPixels> SwayViewerWindow::pixels() const {
    const std::optional<WindowPlace> at = place();
    if (!at) return std::nullopt;
    char pattern[] = "/tmp/errtxt-grim-XXXXXX.png";
    const int file = mkstemps(pattern, 4);
    if (file < 0) return std::nullopt;
    ::close(file);
    ProgramOptions options;
    options.set_env = server_.environment();
    const std::string geometry = std::to_string(at->x) + "," + std::to_string(at->y) + " " +
                                 std::to_string(at->width) + "x" + std::to_string(at->height);
    std::optional<WindowPixels> read;
    if (run_program(GRIM, {"-g", geometry, pattern}, options).status == 0)
        read = WindowPixels::load_png(pattern);
    std::remove(pattern);
    return read;
}

WindowPixels SwayViewerWindow::pixels_when(
    const std::function<bool(const WindowPixels&)>& done) const {
    return settled_pixels_when([this] { return pixels(); }, done,
                               std::chrono::duration_cast<std::chrono::milliseconds>(PATIENCE));
}

std::string SwayViewerWindow::selection(const std::string& awaited, bool primary) const {
    ProgramOptions options;
    options.set_env = server_.environment();
    std::vector<std::string> arguments{"--no-newline"};
    if (primary) arguments.emplace_back("--primary");
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE / 2;
    std::string read = run_program(WL_PASTE, arguments, options).out;
    while (read != awaited && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        read = run_program(WL_PASTE, arguments, options).out;
    }
    return read;
}
