// Lists of directories separated by ':', as DPATH and ERRTXT_MODULE_PATH
// hold them. Internal to the platform.
#ifndef ERRTXT_PLATFORM_PATH_LIST_H
#define ERRTXT_PLATFORM_PATH_LIST_H

#include <string_view>
#include <vector>

namespace platform {

// The directories of `list` in their order, empty elements skipped: "a::b"
// and ":a:b:" list a and b, not the current directory between or around
// them. The views point into `list`.
inline std::vector<std::string_view> split_path_list(std::string_view list) {
    std::vector<std::string_view> directories;
    while (!list.empty()) {
        const size_t colon = list.find(':');
        const std::string_view directory = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        if (!directory.empty()) {
            directories.push_back(directory);
        }
    }
    return directories;
}

}  // namespace platform

#endif
