/* The module loader: loads a module by name, reads its definition record,
 * runs its start-and-end routine, finds its exports, frees it. */
#ifndef ERRTXT_PLATFORM_MODULE_LOADER_H
#define ERRTXT_PLATFORM_MODULE_LOADER_H

#include <stdint.h>

#include "window_system.h" /* beside this header, in the tree and installed */

#ifdef __cplusplus
extern "C" {
#endif

/* Every module exports one record of this type under the symbol
 * MODULE_DEFINITION_SYMBOL. */
#define MODULE_DEFINITION_SYMBOL "module_definition"
#define MODULE_DEFINITION_VERSION 1u

typedef void (*ModuleProcedure)(void);

typedef struct ModuleExport {
    uint32_t ordinal;
    const char* name;
    ModuleProcedure procedure;
} ModuleExport;

/* Start (flag 0) and end (flag 1) of a module. Answers 1 for success, 0 for
 * failure; a start answering 0 makes the loader refuse the module. */
typedef uint32_t (*ModuleEntryRoutine)(uint32_t module_handle, uint32_t flag);

typedef struct ModuleDefinition {
    uint32_t version; /* MODULE_DEFINITION_VERSION */
    const char* name; /* the module's name */
    const char* description;
    const ModuleExport* exports;
    uint32_t export_count;
    ModuleEntryRoutine entry; /* start-and-end routine, or NULL */
} ModuleDefinition;

typedef uint32_t ModuleHandle; /* 0 none */

#define MODULE_LOADED 0u
#define MODULE_NOT_FOUND 1u /* no NAME.so in any folder of the module path */
#define MODULE_BAD_FORMAT \
    2u /* not loadable, no definition record, or a record of another version */
#define MODULE_START_FAILED 3u     /* its start answered 0: refused and unloaded */
#define MODULE_INVALID_ARGUMENT 4u /* a null or empty name, a name with '/', a null out pointer */
#define MODULE_TOO_MANY 5u         /* the table of loaded modules is full */
#define MODULE_EXPORT_NOT_FOUND 6u /* no export with that ordinal or name */
#define MODULE_INVALID_HANDLE 7u

/* The environment variable holding further module folders, ':' separated. */
#define MODULE_PATH_VARIABLE "ERRTXT_MODULE_PATH"

/* Loads the module NAME (the file NAME.so), looking first in the program's
 * own module folder (lib/errtxt beside the program's bin/ folder), then in
 * each folder of MODULE_PATH_VARIABLE. Loading a module that is loaded
 * already counts one more use and does not start it again. On failure
 * answers a status and writes a one-line reason, NUL included, into
 * `message` (at most `message_length` bytes); no crash. */
PLATFORM_API uint32_t errtxt_load_module(const char* name, ModuleHandle* out, char* message,
                                         uint32_t message_length);

/* Loads the module from the file at `path` (a module of a folder outside the
 * module path, such as one being written), as load_module does; its name is
 * the file's name without the folder and ".so". A module loaded already from
 * the same file counts one more use. */
PLATFORM_API uint32_t errtxt_load_module_file(const char* path, ModuleHandle* out, char* message,
                                              uint32_t message_length);

/* The export with `ordinal`, or when `ordinal` is 0 the one named `name`. */
PLATFORM_API uint32_t errtxt_query_procedure_address(ModuleHandle module, uint32_t ordinal,
                                                     const char* name, ModuleProcedure* out);

/* The module's definition record (valid while loaded), or NULL. */
PLATFORM_API const ModuleDefinition* errtxt_query_module_definition(ModuleHandle module);

/* The file the module was loaded from, or NULL. */
PLATFORM_API const char* errtxt_query_module_path(ModuleHandle module);

/* Counts one use less; at the last runs the end routine (flag 1) once and
 * unloads. Answers MODULE_LOADED (0) on success. */
PLATFORM_API uint32_t errtxt_free_module(ModuleHandle module);

#ifdef __cplusplus
}
#endif

/* The plain names the module and the host call (see ERRTXT_PLAIN_NAME). */
#ifndef ERRTXT_PREFIXED_NAMES_ONLY

ERRTXT_PLAIN_NAME uint32_t load_module(const char* name, ModuleHandle* out, char* message,
                                       uint32_t message_length) {
    return errtxt_load_module(name, out, message, message_length);
}

ERRTXT_PLAIN_NAME uint32_t load_module_file(const char* path, ModuleHandle* out, char* message,
                                            uint32_t message_length) {
    return errtxt_load_module_file(path, out, message, message_length);
}

ERRTXT_PLAIN_NAME uint32_t query_procedure_address(ModuleHandle module, uint32_t ordinal,
                                                   const char* name, ModuleProcedure* out) {
    return errtxt_query_procedure_address(module, ordinal, name, out);
}

ERRTXT_PLAIN_NAME const ModuleDefinition* query_module_definition(ModuleHandle module) {
    return errtxt_query_module_definition(module);
}

ERRTXT_PLAIN_NAME const char* query_module_path(ModuleHandle module) {
    return errtxt_query_module_path(module);
}

ERRTXT_PLAIN_NAME uint32_t free_module(ModuleHandle module) { return errtxt_free_module(module); }

#endif

#endif
