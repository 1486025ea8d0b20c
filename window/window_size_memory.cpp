#include "window/window_size_memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool in_range(int value) { return value >= MIN_REMEMBERED_SIZE && value <= MAX_REMEMBERED_SIZE; }

// Makes every folder of `path` up to its last '/'.
bool make_folders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

std::string window_size_file(const char* xdg_state_home, const char* home) {
    // The XDG rules: a relative XDG_STATE_HOME is invalid and ignored.
    if (xdg_state_home != nullptr && xdg_state_home[0] == '/')
        return std::string(xdg_state_home) + "/errtxt/window-size";
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/errtxt/window-size";
    return "";
}

std::optional<WindowSize> parse_window_size(const std::string& text) {
    int width = 0;
    int height = 0;
    char x = 0;
    char end = 0;
    std::istringstream in(text);
    if (!(in >> width >> x >> height) || x != 'x') return std::nullopt;
    if (in.get(end) && end != '\n') return std::nullopt;
    if (in.get(end)) return std::nullopt;
    if (!in_range(width) || !in_range(height)) return std::nullopt;
    // The digits alone: no sign, no blank.
    if (text.find_first_not_of("0123456789x\n") != std::string::npos) return std::nullopt;
    return WindowSize{width, height};
}

std::string format_window_size(WindowSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height) + "\n";
}

std::optional<WindowSize> load_window_size() {
    const std::string path = window_size_file(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (path.empty()) return std::nullopt;
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::string text(64, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return parse_window_size(text);
}

bool save_window_size(WindowSize size) {
    if (!in_range(size.width) || !in_range(size.height)) return false;
    const std::string path = window_size_file(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (path.empty() || !make_folders(path)) return false;
    // A whole new file put in place, so that a window closing at the same
    // moment never leaves half a line.
    const std::string temporary = path + "." + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        if (!(file << format_window_size(size)) || !file.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
