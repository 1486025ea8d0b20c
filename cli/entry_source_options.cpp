#include "cli/entry_source_options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "state/module_interface.h"

void add_entry_source_options(CLI::App& command, EntrySourceOptions& options) {
    command
        .add_option("--file", options.file,
                    "Read the entries from PATH: the module's search for ERROR.TXT finds it")
        ->type_name("PATH");
    command
        .add_option("--module", options.module,
                    "Run another viewport module: a NAME in the module path, or a PATH "
                    "(default errtxt)")
        ->type_name("NAME|PATH");
}

bool check_entry_source(const EntrySourceOptions& options, std::string& message) {
    if (options.file.empty()) return true;
    struct stat status {};
    const char* why = nullptr;
    if (stat(options.file.c_str(), &status) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
        why = "not a regular file";
    else if (access(options.file.c_str(), R_OK) != 0)
        why = std::strerror(errno);
    if (why == nullptr) return true;
    message = "--file " + options.file + ": " + why;
    return false;
}

bool load_entry_source(ViewportHost& host, const EntrySourceOptions& options,
                       std::string& message) {
    if (!host.load(options.module.empty() ? std::string(MODULE_NAME) : options.module, message))
        return false;
    if (!options.file.empty()) host.answer_error_file_with(options.file);
    return true;
}
