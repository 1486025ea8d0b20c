// The module's message box for the reader.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

inline constexpr char REPORT_ERROR_CAPTION[] = "ZOR Sample Error Message";
inline constexpr std::uint32_t REPORT_ERROR_STYLE =
    MESSAGE_BOX_OK | MESSAGE_BOX_ICON_INFORMATION | MESSAGE_BOX_MOVABLE;
static_assert(REPORT_ERROR_STYLE == 0x4030);
inline constexpr std::uint32_t REPORT_ERROR_BOX_ID = 1;

// Shows `text` (NUL-terminated) in a modal message box owned by the desktop,
// with the caption REPORT_ERROR_CAPTION, and returns once the reader has
// closed it. The box's answer is not used.
void report_error(const char* text);
