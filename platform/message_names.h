/* The names of the messages the platform defines, as their #defines spell
 * them: the window system's (window_system.h), the edit control's
 * (window_system.h, window_host.h) and the help viewer's (help_viewer.h).
 * For the message trace and the tests' records; not installed. */
#ifndef ERRTXT_PLATFORM_MESSAGE_NAMES_H
#define ERRTXT_PLATFORM_MESSAGE_NAMES_H

#include <stdint.h>

#include "platform/help_viewer.h"
#include "platform/window_host.h"
#include "platform/window_system.h"

/* The name of exactly this number ("WN_SIZE" for WN_SIZE), or NULL for any
 * other number, one with upper bits set included: callers that go by the low
 * 16 bits, as the window system does, cut the number first. The mouse
 * messages and ED_SET_HIGHLIGHTS, which only the viewer session sends, have
 * no name: every reader prints them as a number. */
inline const char* window_message_name(uint32_t message) {
    switch (message) {
        case WN_CREATE: return "WN_CREATE";
        case WN_DESTROY: return "WN_DESTROY";
        case WN_SIZE: return "WN_SIZE";
        case WN_SETFOCUS: return "WN_SETFOCUS";
        case WN_PAINT: return "WN_PAINT";
        case WN_CLOSE: return "WN_CLOSE";
        case WN_KEY: return "WN_KEY";
        case ED_SET_CHANGED: return "ED_SET_CHANGED";
        case ED_SET_TRANSFER_BUFFER: return "ED_SET_TRANSFER_BUFFER";
        case ED_IMPORT: return "ED_IMPORT";
        case ED_RESET_UNDO: return "ED_RESET_UNDO";
        case ED_SET_TEXT_COLOR: return "ED_SET_TEXT_COLOR";
        case ED_SET_BACK_COLOR: return "ED_SET_BACK_COLOR";
        case ED_FIND: return "ED_FIND";
        case ED_SET_SELECTION: return "ED_SET_SELECTION";
        case HV_SET_OBJECT_COMM_WINDOW: return "HV_SET_OBJECT_COMM_WINDOW";
        case HV_UPDATE_OBJECT_COMM_CHAIN: return "HV_UPDATE_OBJECT_COMM_CHAIN";
        case HV_QUERY: return "HV_QUERY";
        default: return nullptr;
    }
}

#endif
