// The module loader: finds NAME.so on the module path, loads it, checks its
// definition record, runs its start-and-end routine, and keeps a fixed table
// of loaded modules with use counts. Like the rest of the window system it
// runs on the one thread that owns the windows.
#include "platform/module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/path_list.h"

namespace {

// At most this many modules are loaded at once; one more load answers
// MODULE_TOO_MANY.
constexpr size_t MODULE_TABLE_SIZE = 16;

// A record listing more exports than this is taken for garbage.
constexpr uint32_t EXPORT_LIMIT = 4096;

// The program's own module folder, relative to the folder that holds its bin/.
constexpr std::string_view PROGRAM_MODULE_FOLDER = "lib/errtxt";

struct LoadedModule {
    uint32_t generation = 0;  // bumped when the slot is freed, so old handles go stale
    uint32_t uses = 0;        // 0: the slot is free
    void* library = nullptr;
    const ModuleDefinition* definition = nullptr;
    std::string name;
    std::string path;
};

std::array<LoadedModule, MODULE_TABLE_SIZE> module_table;

// A handle names a slot (low 16 bits, counted from 1 so that 0 stays "none")
// and the slot's generation (high 16 bits).
ModuleHandle make_handle(size_t slot) {
    return static_cast<ModuleHandle>(((module_table[slot].generation & 0xFFFFu) << 16) |
                                     static_cast<uint32_t>(slot + 1));
}

LoadedModule* find_module(ModuleHandle handle) {
    const uint32_t slot = (handle & 0xFFFFu);
    if (slot == 0 || slot > MODULE_TABLE_SIZE) {
        return nullptr;
    }
    LoadedModule& module = module_table[slot - 1];
    if (module.uses == 0 || (module.generation & 0xFFFFu) != (handle >> 16)) {
        return nullptr;
    }
    return &module;
}

void free_slot(LoadedModule& module) {
    module.uses = 0;
    module.library = nullptr;
    module.definition = nullptr;
    module.name.clear();
    module.path.clear();
    ++module.generation;
}

// Writes one line of reason, cut to fit, NUL included.
void report(char* message, uint32_t message_length, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void report(char* message, uint32_t message_length, const char* format, ...) {
    if (message == nullptr || message_length == 0) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, message_length, format, arguments);
    va_end(arguments);
    // dlerror texts may hold a line end; the caller gets one line.
    for (char* c = message; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\r') {
            *c = ' ';
        }
    }
}

std::string last_dl_error() {
    const char* text = dlerror();
    return text != nullptr ? text : "unknown reason";
}

// The folder that holds the running program's bin/ folder: /x/bin/errtxt
// gives /x (and /bin/errtxt the empty string, the file system's root).
bool program_root(std::string& root) {
    std::array<char, 4096> target{};
    const ssize_t length = readlink("/proc/self/exe", target.data(), target.size() - 1);
    if (length <= 0) {
        return false;
    }
    root.assign(target.data(), static_cast<size_t>(length));
    for (int level = 0; level < 2; ++level) {
        const size_t slash = root.rfind('/');
        if (slash == std::string::npos) {
            return false;
        }
        root.resize(slash);
    }
    return true;
}

// The program's own module folder first, then the variable's folders in
// their order, empty elements skipped.
std::vector<std::string> module_folders() {
    std::vector<std::string> folders;
    if (std::string root; program_root(root)) {
        folders.push_back(root + "/" + std::string(PROGRAM_MODULE_FOLDER));
    }
    if (const char* list = std::getenv(MODULE_PATH_VARIABLE); list != nullptr) {
        for (const std::string_view folder : platform::split_path_list(list)) {
            folders.emplace_back(folder);
        }
    }
    return folders;
}

bool is_regular_file(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The first NAME.so on the module path, or the empty string; `searched`
// gets the folders looked in, for the caller's message.
std::string find_module_file(std::string_view name, std::string& searched) {
    for (std::string& folder : module_folders()) {
        searched += searched.empty() ? "" : ", ";
        searched += folder;
        if (folder.back() != '/') {
            folder.push_back('/');
        }
        folder.append(name);
        folder.append(".so");
        if (is_regular_file(folder)) {
            return folder;
        }
    }
    return {};
}

// Checks what the loader and its callers rely on: the version, a name, and
// an export table whose every row can be looked up and called. Answers NULL
// when sane, else what is wrong.
const char* check_definition(const ModuleDefinition& definition, char* detail,
                             size_t detail_length) {
    if (definition.version != MODULE_DEFINITION_VERSION) {
        std::snprintf(detail, detail_length, "module definition of version %u, not %u",
                      definition.version, MODULE_DEFINITION_VERSION);
        return detail;
    }
    if (definition.name == nullptr || definition.name[0] == '\0') {
        return "module definition without a name";
    }
    if (definition.export_count > EXPORT_LIMIT) {
        std::snprintf(detail, detail_length, "module definition with %u exports (at most %u)",
                      definition.export_count, EXPORT_LIMIT);
        return detail;
    }
    if (definition.export_count > 0 && definition.exports == nullptr) {
        return "module definition without its export table";
    }
    for (uint32_t i = 0; i < definition.export_count; ++i) {
        const ModuleExport& row = definition.exports[i];
        if (row.ordinal == 0 || row.name == nullptr || row.name[0] == '\0' ||
            row.procedure == nullptr) {
            std::snprintf(detail, detail_length,
                          "export %u of the module definition lacks an ordinal, a name or a "
                          "procedure",
                          i + 1);
            return detail;
        }
        for (uint32_t j = 0; j < i; ++j) {
            if (definition.exports[j].ordinal == row.ordinal) {
                std::snprintf(detail, detail_length,
                              "ordinal %u given to two exports of the module definition",
                              row.ordinal);
                return detail;
            }
        }
    }
    return nullptr;
}

// The slot of a loaded module that `matches`, or MODULE_TABLE_SIZE.
template <typename Match>
size_t find_loaded_module(Match matches) {
    for (size_t slot = 0; slot < MODULE_TABLE_SIZE; ++slot) {
        if (module_table[slot].uses > 0 && matches(module_table[slot])) {
            return slot;
        }
    }
    return MODULE_TABLE_SIZE;
}

// A load that shares the module in `slot`: one more use, no second start.
uint32_t share_loaded_module(size_t slot, ModuleHandle* out, char* message,
                             uint32_t message_length) {
    ++module_table[slot].uses;
    *out = make_handle(slot);
    report(message, message_length, "%s", "");
    return MODULE_LOADED;
}

// Opens the module file; null (and the reason reported) when it cannot be
// loaded.
void* open_module_file(const std::string& path, char* message, uint32_t message_length) {
    dlerror();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        report(message, message_length, "%s: cannot be loaded: %s", path.c_str(),
               last_dl_error().c_str());
    }
    return library;
}

// The opened module's definition record, checked; null (and the reason
// reported) when it has none or a faulty one. The library stays open.
const ModuleDefinition* read_definition(void* library, const std::string& path, char* message,
                                        uint32_t message_length) {
    dlerror();
    const auto* definition =
        static_cast<const ModuleDefinition*>(dlsym(library, MODULE_DEFINITION_SYMBOL));
    if (definition == nullptr) {
        report(message, message_length, "%s: no module definition record (%s): %s", path.c_str(),
               MODULE_DEFINITION_SYMBOL, last_dl_error().c_str());
        return nullptr;
    }
    char detail[160];
    if (const char* fault = check_definition(*definition, detail, sizeof detail);
        fault != nullptr) {
        report(message, message_length, "%s: %s", path.c_str(), fault);
        return nullptr;
    }
    return definition;
}

// The first free slot of the table, or MODULE_TABLE_SIZE when it is full.
size_t find_free_slot() {
    size_t slot = 0;
    while (slot < MODULE_TABLE_SIZE && module_table[slot].uses > 0) {
        ++slot;
    }
    return slot;
}

// Enters the opened module into the free `slot` and runs its start; a start
// answering 0 frees the slot and closes the library again.
uint32_t start_module(size_t slot, void* library, const ModuleDefinition* definition,
                      const char* name, const std::string& path, ModuleHandle* out, char* message,
                      uint32_t message_length) {
    // The slot is taken before the start runs, so that the start can already
    // look up the module by the handle it is given.
    LoadedModule& module = module_table[slot];
    module.uses = 1;
    module.library = library;
    module.definition = definition;
    module.name = name;
    module.path = path;
    const ModuleHandle handle = make_handle(slot);

    if (definition->entry != nullptr && definition->entry(handle, 0) == 0) {
        report(message, message_length, "%s: the module's start failed; not loaded", path.c_str());
        free_slot(module);
        dlclose(library);
        return MODULE_START_FAILED;
    }
    *out = handle;
    report(message, message_length, "%s", "");
    return MODULE_LOADED;
}

// Loads the module file at `path` as the module `name`: shared when that
// file is loaded already (under any name), else opened, checked and started.
uint32_t load_module_from(const char* name, const std::string& path, ModuleHandle* out,
                          char* message, uint32_t message_length) {
    void* library = open_module_file(path, message, message_length);
    if (library == nullptr) {
        return MODULE_BAD_FORMAT;
    }

    // The same file under another name (a link): share its entry as well.
    if (const size_t slot = find_loaded_module(
            [library](const LoadedModule& module) { return module.library == library; });
        slot != MODULE_TABLE_SIZE) {
        dlclose(library);
        return share_loaded_module(slot, out, message, message_length);
    }

    const ModuleDefinition* definition = read_definition(library, path, message, message_length);
    if (definition == nullptr) {
        dlclose(library);
        return MODULE_BAD_FORMAT;
    }

    const size_t slot = find_free_slot();
    if (slot == MODULE_TABLE_SIZE) {
        report(message, message_length,
               "module %s: %zu modules are loaded already, the most there can be", name,
               MODULE_TABLE_SIZE);
        dlclose(library);
        return MODULE_TOO_MANY;
    }
    return start_module(slot, library, definition, name, path, out, message, message_length);
}

}  // namespace

extern "C" PLATFORM_API uint32_t errtxt_load_module(const char* name, ModuleHandle* out,
                                                    char* message, uint32_t message_length) {
    if (out != nullptr) {
        *out = 0;
    }
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr || out == nullptr) {
        report(message, message_length, "invalid module name or result address");
        return MODULE_INVALID_ARGUMENT;
    }

    // A module loaded already is shared: one more use, no second start.
    if (const size_t slot =
            find_loaded_module([name](const LoadedModule& module) { return module.name == name; });
        slot != MODULE_TABLE_SIZE) {
        return share_loaded_module(slot, out, message, message_length);
    }

    std::string searched;
    const std::string path = find_module_file(name, searched);
    if (path.empty()) {
        report(message, message_length, "module %s: no %s.so in %s", name, name,
               searched.empty() ? "any folder (no module path)" : searched.c_str());
        return MODULE_NOT_FOUND;
    }
    return load_module_from(name, path, out, message, message_length);
}

extern "C" PLATFORM_API uint32_t errtxt_load_module_file(const char* path, ModuleHandle* out,
                                                         char* message, uint32_t message_length) {
    if (out != nullptr) {
        *out = 0;
    }
    if (path == nullptr || path[0] == '\0' || out == nullptr) {
        report(message, message_length, "invalid module path or result address");
        return MODULE_INVALID_ARGUMENT;
    }
    if (access(path, F_OK) != 0) {
        report(message, message_length, "%s: %s", path, std::strerror(errno));
        return MODULE_NOT_FOUND;
    }
    // Its name is the file's name without the folder and the ".so".
    std::string name(path);
    name.erase(0, name.find_last_of('/') + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) {
        name.resize(name.size() - 3);
    }
    return load_module_from(name.c_str(), path, out, message, message_length);
}

extern "C" PLATFORM_API uint32_t errtxt_query_procedure_address(ModuleHandle handle,
                                                                uint32_t ordinal, const char* name,
                                                                ModuleProcedure* out) {
    if (out == nullptr) {
        return MODULE_INVALID_ARGUMENT;
    }
    *out = nullptr;
    const LoadedModule* module = find_module(handle);
    if (module == nullptr) {
        return MODULE_INVALID_HANDLE;
    }
    if (ordinal == 0 && name == nullptr) {
        return MODULE_INVALID_ARGUMENT;
    }
    const ModuleDefinition& definition = *module->definition;
    for (uint32_t i = 0; i < definition.export_count; ++i) {
        const ModuleExport& row = definition.exports[i];
        if (ordinal != 0 ? row.ordinal == ordinal : std::strcmp(row.name, name) == 0) {
            *out = row.procedure;
            return MODULE_LOADED;
        }
    }
    return MODULE_EXPORT_NOT_FOUND;
}

extern "C" PLATFORM_API const ModuleDefinition* errtxt_query_module_definition(
    ModuleHandle handle) {
    const LoadedModule* module = find_module(handle);
    return module != nullptr ? module->definition : nullptr;
}

extern "C" PLATFORM_API const char* errtxt_query_module_path(ModuleHandle handle) {
    const LoadedModule* module = find_module(handle);
    return module != nullptr ? module->path.c_str() : nullptr;
}

extern "C" PLATFORM_API uint32_t errtxt_free_module(ModuleHandle handle) {
    LoadedModule* module = find_module(handle);
    if (module == nullptr) {
        return MODULE_INVALID_HANDLE;
    }
    if (--module->uses > 0) {
        return MODULE_LOADED;
    }
    // The slot is released before the end runs: the end runs once, and a
    // free that the end itself might make finds a stale handle.
    void* library = module->library;
    const ModuleEntryRoutine entry = module->definition->entry;
    free_slot(*module);
    if (entry != nullptr) {
        entry(handle, 1);
    }
    dlclose(library);
    return MODULE_LOADED;
}
