/* The control program's services: the path search and the tone. */
#ifndef ERRTXT_PLATFORM_CONTROL_PROGRAM_H
#define ERRTXT_PLATFORM_CONTROL_PROGRAM_H

#include <stdint.h>

#include "window_system.h" /* beside this header, in the tree and installed */

#ifdef __cplusplus
extern "C" {
#endif

#define SEARCH_PATH_CURRENT_DIRECTORY 0x1u /* look in the current directory first */
#define SEARCH_PATH_ENVIRONMENT 0x2u       /* `source` names a variable holding a ':' list */

#define SEARCH_PATH_FOUND 0u
#define SEARCH_PATH_NOT_FOUND 2u /* no listed directory holds the file */
#define SEARCH_PATH_NO_VARIABLE \
    3u /* the variable does not exist (and the current directory had no file) */
#define SEARCH_PATH_BUFFER_TOO_SMALL \
    4u /* the path found does not fit, with its NUL, into the buffer */
#define SEARCH_PATH_INVALID_ARGUMENT \
    5u /* a null pointer, an empty file name, a name with '/' or unknown flags */

/* Looks for `file_name` (matched exactly): with bit 0 in the current
 * directory first, then with bit 1 in each directory that the environment
 * variable named by `source` lists, separated by ':' (empty elements skipped,
 * order kept), or without bit 1 in the ':' list `source` itself. Stops at the
 * first directory that holds it as a regular file or a link to one. On
 * success writes the directory as listed, '/', and the name (the bare name
 * for the current directory) with its NUL into `buffer` and answers 0; else
 * one of the statuses above, and the buffer's content is unspecified. */
PLATFORM_API uint32_t errtxt_search_path(uint32_t flags, const char* source, const char* file_name,
                                         char* buffer, uint32_t buffer_length);

/* Makes the search answer `path` for `file_name` from now on, whatever the
 * flags and the directories: SEARCH_PATH_FOUND with `path` as given when it
 * is a regular file (or a link to one), else SEARCH_PATH_NOT_FOUND. A host
 * that shows a file of its choice sets it; a NULL path removes the answer.
 * Answers 1, or 0 for a file name that the search would refuse. */
PLATFORM_API uint32_t errtxt_set_search_path_answer(const char* file_name, const char* path);

/* The path that the last successful search delivered ("" before any), for
 * a host that names the file in its messages. */
PLATFORM_API const char* errtxt_query_last_found_path(void);

/* Sounds a tone of `frequency` hertz for `duration` milliseconds through the
 * host's presenter. Answers 0. */
PLATFORM_API uint32_t errtxt_beep(uint32_t frequency, uint32_t duration);

#ifdef __cplusplus
}
#endif

/* The plain names the module and the host call (see ERRTXT_PLAIN_NAME). */
#ifndef ERRTXT_PREFIXED_NAMES_ONLY

ERRTXT_PLAIN_NAME uint32_t search_path(uint32_t flags, const char* source, const char* file_name,
                                       char* buffer, uint32_t buffer_length) {
    return errtxt_search_path(flags, source, file_name, buffer, buffer_length);
}

ERRTXT_PLAIN_NAME uint32_t set_search_path_answer(const char* file_name, const char* path) {
    return errtxt_set_search_path_answer(file_name, path);
}

ERRTXT_PLAIN_NAME const char* query_last_found_path(void) { return errtxt_query_last_found_path(); }

ERRTXT_PLAIN_NAME uint32_t beep(uint32_t frequency, uint32_t duration) {
    return errtxt_beep(frequency, duration);
}

#endif

#endif
