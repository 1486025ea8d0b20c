#include "module/module_definition.h"

#include <cstdio>

#include "module/zor_main.h"
#include "state/module_interface.h"
#include "state/module_state.h"
#include "viewer/zor_win_proc.h"

namespace {

constexpr std::uint32_t MODULE_START = 0;

const ModuleExport MODULE_EXPORTS[] = {
    {ZOR_MAIN_ORDINAL, "ZORMain", reinterpret_cast<ModuleProcedure>(ZORMain)},
    {ZOR_WIN_PROC_ORDINAL, "ZORWinProc", reinterpret_cast<ModuleProcedure>(ZORWinProc)},
};

// Whether the standard library is ready for the module in this process: the
// standard streams that the module writes to exist. The C library set them
// up before any module could be loaded.
bool standard_library_ready() { return stdout != nullptr && stderr != nullptr; }

}  // namespace

std::uint32_t module_start_and_end(std::uint32_t /*moduleHandle*/, std::uint32_t flag) {
    if (flag == MODULE_START) {
        if (!standard_library_ready()) {
            if (stderr != nullptr)
                std::fputs("errtxt: the standard library is not ready\n", stderr);
            return 0;
        }
        return 1;
    }
    // The one resource the module owns; the window system owns the rest.
    module_state.errorFile.close();
    std::fflush(stdout);
    std::fflush(stderr);
    return 1;
}

extern "C" const ModuleDefinition module_definition = {
    MODULE_DEFINITION_VERSION,
    MODULE_NAME,
    MODULE_DESCRIPTION,
    MODULE_EXPORTS,
    sizeof MODULE_EXPORTS / sizeof MODULE_EXPORTS[0],
    module_start_and_end,
};
