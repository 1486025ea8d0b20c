// Which files the process holds open, as the trace reports the module's
// error text file being opened and closed. The module reads the file with
// the system's own calls, not through the platform, so the host looks at
// the process's descriptors (/proc/self/fd) between the module's steps.
// Descriptors open when the watch began (standard streams, the terminal)
// are not reported.
//
// The folder of descriptors is opened once, when the watch begins, so that
// a process short of descriptors is still watched; what cannot be seen is
// said, never left out without a word.
#pragma once

#include <dirent.h>

#include <map>
#include <string>
#include <vector>

class OpenFileWatch {
public:
    OpenFileWatch();
    ~OpenFileWatch();
    OpenFileWatch(const OpenFileWatch&) = delete;
    OpenFileWatch& operator=(const OpenFileWatch&) = delete;

    // What changed since the last look, one text each:
    //   "file opened: PATH as descriptor 3, read-locked"
    //   "file closed: PATH (descriptor 3)"
    // Only regular files count. When the descriptors cannot be listed, one
    // text says so instead (the first look that fails):
    //   "open files not watched (REASON): opens and closes are missing here"
    // and when a new file's lock cannot be probed its line ends
    // ", lock not seen (REASON)".
    std::vector<std::string> changes();

private:
    // False, with errno set, when the descriptors cannot be listed.
    bool look(std::map<int, std::string>& files);

    DIR* directory_ = nullptr;           // /proc/self/fd, kept open
    int directory_error_ = 0;            // why it could not be opened
    bool failure_told_ = false;          // the trace has been told that looks fail
    std::map<int, std::string> before_;  // open when the watch began
    std::map<int, std::string> open_;    // regular files seen open at the last look
};
