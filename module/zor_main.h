// ZORMain: the module's entry for a viewport (export ordinal 1).
#pragma once

#include <cstdint>

#include "platform/help_viewer.h"
#include "platform/window_system.h"
#include "state/module_interface.h"

extern "C" {

// Sets up the viewport described by `viewport` for the key `parameterText`
// (NUL-terminated, at most 15 bytes): finds ERROR.TXT in the current
// directory or in DPATH, registers CLASS_ZOR once per process, creates the
// invisible frame with its client window as a child of the viewport's
// parent, writes the frame to viewport->frame, joins the help viewer's object
// communication chain and posts WN_LOAD_ENTRY to the client window.
//
// Answers 0 on success; ZOR_STATUS_NULL_ARGUMENT or ZOR_STATUS_KEY_TOO_LONG
// with nothing done at all; the path search's non-zero status when the file
// was not found (only the key was kept); ZOR_STATUS_FAILED after a message
// box when the frame could not be created or the join failed. When the class
// cannot be registered it sounds a tone and ends the process with
// ZOR_EXIT_REGISTRATION_FAILED instead of returning.
__attribute__((visibility("default"))) std::uint32_t ZORMain(ViewportInfo* viewport,
                                                             const char* parameterText);
}
