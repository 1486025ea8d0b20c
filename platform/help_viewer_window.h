/* The help viewer window class: the page around a viewport and the chain of
 * object communication windows. Internal; create_help_viewer_window and the
 * queries in help_viewer.h are its public face. */
#ifndef ERRTXT_PLATFORM_HELP_VIEWER_WINDOW_H
#define ERRTXT_PLATFORM_HELP_VIEWER_WINDOW_H

#include <cstdint>

#include "platform/window_system.h"

namespace platform {

/* Help viewer windows at once; one more cannot be created. */
constexpr uint32_t HELP_VIEWER_LIMIT = 8;
/* Object communication windows a help viewer window remembers with their
 * predecessors; when a new one would exceed it, the oldest one is forgotten
 * and the chain then ends at its predecessor's place. */
constexpr uint32_t HELP_VIEWER_MEMBER_LIMIT = 32;
/* Each page text is kept up to this many bytes, NUL included (cut). */
constexpr uint32_t HELP_VIEWER_TEXT_SIZE = 256;
/* The word at 0 of its reserved memory: the number of its record. */
constexpr uint32_t HELP_VIEWER_RESERVED_BYTES = 4;

MessageResult help_viewer_window_procedure(WindowHandle window, uint32_t message,
                                           MessageParam param1, MessageParam param2);

/* Forgets every help viewer window's record. */
void reset_help_viewer_windows();

}  // namespace platform

#endif
