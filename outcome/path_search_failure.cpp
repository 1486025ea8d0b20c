#include "outcome/path_search_failure.h"

#include "platform/control_program.h"
#include "state/module_interface.h"
#include "state/module_state.h"

std::string path_search_failure(std::uint32_t status) {
    const std::string name = ERROR_FILE_NAME;
    switch (status) {
        case SEARCH_PATH_NOT_FOUND:
            return name +
                   ": not found in the current directory or in the directories that DPATH lists";
        case SEARCH_PATH_NO_VARIABLE:
            return name + ": not found in the current directory, and DPATH is not set";
        case SEARCH_PATH_BUFFER_TOO_SMALL:
            return name + ": the path found is longer than " +
                   std::to_string(SEARCH_RESULT_SIZE - 1) + " bytes, so the module cannot use it";
        case SEARCH_PATH_INVALID_ARGUMENT: return name + ": the path search refused its arguments";
        default: return name + ": the path search failed with status " + std::to_string(status);
    }
}
