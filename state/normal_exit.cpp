#include "state/normal_exit.h"

#include <cstdlib>

void end_process(int status) {
    // std::exit, not _exit: the help viewer's exit handlers (a terminal to
    // restore, output to flush) must run even when the module ends it.
    std::exit(status);
}
