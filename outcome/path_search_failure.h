// Why the module's search for ERROR.TXT found nothing it can use, for a
// person: the one set of texts for the path search's statuses, wherever the
// program reports a search that failed (the host after ZORMain's answer,
// the author tools before they read the file).
#pragma once

#include <cstdint>
#include <string>

// A sentence that names the file ("ERROR.TXT: ...") and says why the search
// with the module's flags and variable (the current directory, then DPATH)
// failed with `status`, one of the SEARCH_PATH_* statuses other than
// SEARCH_PATH_FOUND (platform/control_program.h). A status the search does
// not give is named by its number.
std::string path_search_failure(std::uint32_t status);
