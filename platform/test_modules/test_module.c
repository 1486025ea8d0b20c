/* A small module for the loader's tests. One source, built several times
 * with different definitions into modules that differ in one thing each:
 *   TEST_MODULE_NAME         its name in the log and in its record
 *   TEST_MODULE_RECORD_NAME  another name for its record (NULL: none)
 *   TEST_MODULE_DESCRIPTION  the description (tells same-named builds apart)
 *   TEST_MODULE_START_ANSWER what its start answers (1, or 0 to be refused)
 *   TEST_MODULE_VERSION      the record's version
 *   TEST_MODULE_NO_RECORD    defined: no definition record at all
 *   TEST_MODULE_NO_PROCEDURE defined: its second export has no procedure
 * Its start and end append "NAME start HANDLE" / "NAME end HANDLE" lines to
 * the file that the variable ERRTXT_TEST_MODULE_LOG names, so a test sees how
 * often, in which order and with which handle they ran. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/module_loader.h"

#ifndef TEST_MODULE_NAME
#define TEST_MODULE_NAME "test_module"
#endif
#ifndef TEST_MODULE_RECORD_NAME
#define TEST_MODULE_RECORD_NAME TEST_MODULE_NAME
#endif
#ifndef TEST_MODULE_DESCRIPTION
#define TEST_MODULE_DESCRIPTION "Loader test module"
#endif
#ifndef TEST_MODULE_START_ANSWER
#define TEST_MODULE_START_ANSWER 1u
#endif
#ifndef TEST_MODULE_VERSION
#define TEST_MODULE_VERSION MODULE_DEFINITION_VERSION
#endif

#define EXPORTED __attribute__((visibility("default")))

static void record(const char* event, uint32_t module_handle) {
    const char* log_path = getenv("ERRTXT_TEST_MODULE_LOG");
    if (log_path == NULL || log_path[0] == '\0') {
        return;
    }
    FILE* log = fopen(log_path, "a");
    if (log != NULL) {
        fprintf(log, "%s %s %u\n", TEST_MODULE_NAME, event, (unsigned)module_handle);
        fclose(log);
    }
}

EXPORTED uint32_t test_module_first(void) { return 101u; }
EXPORTED uint32_t test_module_second(void) { return 202u; }

static uint32_t test_module_entry(uint32_t module_handle, uint32_t flag) {
    if (flag == 0) {
        record("start", module_handle);
        return TEST_MODULE_START_ANSWER;
    }
    record("end", module_handle);
    return 1u;
}

#ifndef TEST_MODULE_NO_RECORD
static const ModuleExport test_module_exports[] = {
    {1u, "test_module_first", (ModuleProcedure)test_module_first},
#ifndef TEST_MODULE_NO_PROCEDURE
    {2u, "test_module_second", (ModuleProcedure)test_module_second},
#else
    {2u, "test_module_second", NULL},
#endif
};

EXPORTED const ModuleDefinition module_definition = {
    TEST_MODULE_VERSION,
    TEST_MODULE_RECORD_NAME,
    TEST_MODULE_DESCRIPTION,
    test_module_exports,
    sizeof test_module_exports / sizeof test_module_exports[0],
    test_module_entry,
};
#else
/* Keeps the entry referenced, as in the other builds. */
EXPORTED ModuleEntryRoutine test_module_unlisted_entry = test_module_entry;
#endif
