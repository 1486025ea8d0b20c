// ZORMain: the module's entry for a viewport (export ordinal 1).
#pragma once

#include <cstdint>

#include "platform/help_viewer.h"
#include "platform/window_system.h"

inline constexpr char ERROR_FILE_NAME[] = "ERROR.TXT";
inline constexpr char ERROR_PATH_VARIABLE[] = "DPATH";
inline constexpr char CLIENT_CLASS_NAME[] = "CLASS_ZOR";
inline constexpr char FRAME_TITLE[] = "ZOR";

// Clip children, and redraw the whole window when its size changes.
inline constexpr std::uint32_t CLIENT_CLASS_STYLE =
    CLASS_STYLE_CLIP_CHILDREN | CLASS_STYLE_SIZE_REDRAW;
static_assert(CLIENT_CLASS_STYLE == 0x20000004);
// Two 32-bit words per client window; the one at PREDECESSOR_OFFSET holds
// the chain predecessor, the one at 0 is never used.
inline constexpr std::uint32_t CLIENT_RESERVED_BYTES = 8;
inline constexpr std::int32_t PREDECESSOR_OFFSET = 4;

// HV_QUERY's param1: the selector in the high 16 bits, 0 in the low ones.
inline constexpr MessageParam QUERY_COMM_WINDOW_PARAM = MessageParam{HV_QUERY_OBJECT_COMM_WINDOW}
                                                        << 16;
static_assert(QUERY_COMM_WINDOW_PARAM == 0x00080000);

inline constexpr char TEXT_CANNOT_CREATE_WINDOW[] = "Can not create window";
inline constexpr char TEXT_CANNOT_SET_COMM_WINDOW[] = "Can not set object communication window";
inline constexpr char TEXT_CANNOT_SAVE_HANDLE[] = "Can not save handle into reserved memory";

// Tone sounded before the process ends on a failed class registration.
inline constexpr std::uint32_t REGISTRATION_TONE_FREQUENCY = 60;   // Hz
inline constexpr std::uint32_t REGISTRATION_TONE_DURATION = 100;   // ms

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
