// Which files the process holds open, as the trace reports the module's
// error text file being opened and closed. The module reads the file with
// the system's own calls, not through the platform, so the host looks at
// the process's descriptors (/proc/self/fd) between the module's steps.
// Descriptors open when the watch began (standard streams, the terminal)
// are not reported.
#pragma once

#include <map>
#include <string>
#include <vector>

class OpenFileWatch {
public:
    OpenFileWatch();

    // What changed since the last look, one text each:
    //   "file opened: PATH as descriptor 3, read-locked"
    //   "file closed: PATH (descriptor 3)"
    // Only regular files count.
    std::vector<std::string> changes();

private:
    std::map<int, std::string> look() const;

    std::map<int, std::string> before_;  // open when the watch began
    std::map<int, std::string> open_;    // regular files seen open at the last look
};
