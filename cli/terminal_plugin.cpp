#include "cli/terminal_plugin.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "window/window_view.h"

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

// Loads `file` from the module folder and answers its symbol `entry`, or
// nullptr with `message` set; `what` names the front end in the message.
void* load_front_end(const char* file_name, const char* entry_name, const char* what,
                     std::string& message) {
    std::string folder;
    if (!program_folder(folder, message)) return nullptr;
    const std::string file = folder + "/../lib/errtxt/" + file_name;
    if (access(file.c_str(), F_OK) != 0) {
        // A build without the toolkit has no such plugin (window/).
        message = std::string("this errtxt has no ") + what + " (" + file + ": " +
                  std::strerror(errno) + ")";
        return nullptr;
    }
    // Local: the plugin's libraries' names (beep among them) stay out of the
    // scope in which modules loaded later find theirs.
    void* plugin = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        const char* reason = dlerror();
        message = std::string("cannot load the ") + what + ": ";
        message += reason != nullptr ? reason : file;
        return nullptr;
    }
    void* entry = dlsym(plugin, entry_name);
    if (entry == nullptr) {
        message = file + ": no entry point " + entry_name;
        return nullptr;
    }
    return entry;
}

}  // namespace

TerminalViewEntry load_terminal_front_end(std::string& message) {
    return reinterpret_cast<TerminalViewEntry>(
        load_front_end(TERMINAL_PLUGIN_FILE, TERMINAL_VIEW_ENTRY, "terminal front end", message));
}

TerminalViewEntry load_window_front_end(std::string& message) {
    return reinterpret_cast<TerminalViewEntry>(
        load_front_end(WINDOW_PLUGIN_FILE, WINDOW_VIEW_ENTRY, "desktop window front end", message));
}
