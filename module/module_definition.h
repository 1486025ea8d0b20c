// The module definition: the record through which the loader knows the
// module (its name, description, exports by ordinal and name) and reaches
// its start-and-end routine.
#pragma once

#include <cstdint>

#include "platform/module_loader.h"

// Start (flag 0) and end (any other flag) of the module in a process; the
// module handle is not used.
//
// The start prepares nothing of the module's own: no class, file or window
// exists afterwards and ModuleState keeps its initial values. The standard
// library's facilities that the module uses were set up when the C library
// was loaded into the process, so the start only checks that they are there;
// if they were not, it would write a diagnostic line to standard error and
// answer 0, and the loader would refuse the module. Otherwise it answers 1.
//
// The end closes the error text file's stream when no WN_CLOSE has closed
// it, flushes standard output and standard error, and answers 1. It does
// nothing with windows.
std::uint32_t module_start_and_end(std::uint32_t moduleHandle, std::uint32_t flag);

extern "C" {
// The record the loader finds under MODULE_DEFINITION_SYMBOL: name "errtxt",
// description "Error Text Retrieval", ordinal 1 ZORMain, ordinal 2
// ZORWinProc, and module_start_and_end.
extern __attribute__((visibility("default"))) const ModuleDefinition module_definition;
}
