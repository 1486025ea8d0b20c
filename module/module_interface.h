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
inline constexpr std::uint32_t WN_FOCUS_EDITOR = WN_USER + 0x64;   // 0x1064
inline constexpr std::uint32_t WN_LOAD_ENTRY = WN_USER + 0x1389;   // 0x2389

// ZORMain's answers beside 0 (shown) and the path search's statuses.
inline constexpr std::uint32_t ZOR_STATUS_FAILED = 1;            // a message box told the reader
inline constexpr std::uint32_t ZOR_STATUS_KEY_TOO_LONG = 16;     // more than 15 bytes: nothing done
inline constexpr std::uint32_t ZOR_STATUS_NULL_ARGUMENT = 17;    // a null address: nothing done

// Exit status of the process when the error text file cannot be opened on
// WN_LOAD_ENTRY (after "Error opening input file\nExiting" on standard output).
inline constexpr int ZOR_EXIT_OPEN_FAILED = 1;
// Exit status after a failed class registration (after the tone).
inline constexpr int ZOR_EXIT_REGISTRATION_FAILED = 1;
