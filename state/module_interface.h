// What the module shows the outside: its name, the signatures of its two
// exports and their ordinals, its own messages and ZORMain's statuses. The
// host and the tests include this; they never link the module.
#pragma once

#include <cstdint>

#include "platform/help_viewer.h"
#include "platform/window_system.h"

inline constexpr char MODULE_NAME[] = "errtxt";
inline constexpr char MODULE_DESCRIPTION[] = "Error Text Retrieval";

inline constexpr std::uint32_t ZOR_MAIN_ORDINAL = 1;
inline constexpr std::uint32_t ZOR_WIN_PROC_ORDINAL = 2;

using ZORMainProcedure = std::uint32_t (*)(ViewportInfo* viewport, const char* parameterText);

// The module's own messages to its client window (both parameters 0).
inline constexpr std::uint32_t WN_FOCUS_EDITOR = WN_USER + 0x64;  // 0x1064
inline constexpr std::uint32_t WN_LOAD_ENTRY = WN_USER + 0x1389;  // 0x2389

// ZORMain's answers beside 0 (shown) and the path search's statuses.
inline constexpr std::uint32_t ZOR_STATUS_FAILED = 1;          // a message box told the reader
inline constexpr std::uint32_t ZOR_STATUS_KEY_TOO_LONG = 16;   // more than 15 bytes: nothing done
inline constexpr std::uint32_t ZOR_STATUS_NULL_ARGUMENT = 17;  // a null address: nothing done

// Exit status of the process when the error text file cannot be opened on
// WN_LOAD_ENTRY (after "Error opening input file\nExiting" on standard output).
inline constexpr int ZOR_EXIT_OPEN_FAILED = 1;
// Exit status after a failed class registration (after the tone).
inline constexpr int ZOR_EXIT_REGISTRATION_FAILED = 1;

// The names the module looks for and creates, and the texts it shows.
inline constexpr char ERROR_FILE_NAME[] = "ERROR.TXT";
inline constexpr char ERROR_PATH_VARIABLE[] = "DPATH";
inline constexpr char CLIENT_CLASS_NAME[] = "CLASS_ZOR";
inline constexpr char FRAME_TITLE[] = "ZOR";
// The window id of the client window's edit control.
inline constexpr std::uint32_t EDITOR_ID = 1002;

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
inline constexpr std::uint32_t REGISTRATION_TONE_FREQUENCY = 60;  // Hz
inline constexpr std::uint32_t REGISTRATION_TONE_DURATION = 100;  // ms
