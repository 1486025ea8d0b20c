#include "cli/scan_variable.h"

#include <cstdlib>
#include <iterator>

#include "lookup/line_scan.h"

namespace {

// The names of the paths (only those this processor has, when
// `available_only`), widest first, as "a, b and c".
std::string path_names(bool available_only) {
    const auto listed = [available_only](LineScanPath path) {
        return !available_only || line_scan_path_available(path);
    };
    std::size_t count = 0;
    for (LineScanPath path : LINE_SCAN_PATHS) count += listed(path);
    std::string names;
    std::size_t written = 0;
    for (std::size_t i = std::size(LINE_SCAN_PATHS); i-- > 0;) {
        const LineScanPath path = LINE_SCAN_PATHS[i];
        if (!listed(path)) continue;
        if (written > 0) names += written + 1 == count ? " and " : ", ";
        names += line_scan_path_name(path);
        ++written;
    }
    return names;
}

}  // namespace

std::optional<std::string> scan_variable_refusal() {
    const char* value = std::getenv(LINE_SCAN_VARIABLE);
    LineScanPath path = LineScanPath::PORTABLE;
    switch (line_scan_path_for(value, path)) {
        case LineScanChoice::WIDEST:
        case LineScanChoice::NAMED: return std::nullopt;
        case LineScanChoice::UNKNOWN:
            return std::string(LINE_SCAN_VARIABLE) + " is \"" + value +
                   "\", which names no scan path; the paths are " + path_names(false);
        case LineScanChoice::UNAVAILABLE:
            return std::string(LINE_SCAN_VARIABLE) + " is \"" + value +
                   "\", a scan path this processor lacks; it has " + path_names(true);
    }
    return std::nullopt;
}
