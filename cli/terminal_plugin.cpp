#include "cli/terminal_plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The folder of the running program, from /proc/self/exe.
bool program_folder(std::string& folder, std::string& message) {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
        message = std::string("cannot find the program's own folder: ") + std::strerror(errno);
        return false;
    }
    path.resize(static_cast<size_t>(length));
    folder = path.substr(0, path.rfind('/'));
    return true;
}

}  // namespace

TerminalViewEntry load_terminal_front_end(std::string& message) {
    std::string folder;
    if (!program_folder(folder, message)) return nullptr;
    const std::string file = folder + "/../lib/errtxt/" + TERMINAL_PLUGIN_FILE;
    // Local: the terminal library's names (beep among them) stay out of the
    // scope in which modules loaded later find theirs.
    void* plugin = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        const char* reason = dlerror();
        message = "cannot load the terminal front end: ";
        message += reason != nullptr ? reason : file;
        return nullptr;
    }
    void* entry = dlsym(plugin, TERMINAL_VIEW_ENTRY);
    if (entry == nullptr) {
        message = file + ": no entry point " + TERMINAL_VIEW_ENTRY;
        return nullptr;
    }
    return reinterpret_cast<TerminalViewEntry>(entry);
}
