// The client window's edit control: created on WN_CREATE.
#pragma once

#include <cstdint>

#include "platform/window_system.h"
#include "state/module_interface.h"

inline constexpr std::uint32_t EDITOR_STYLE =
    WN_STYLE_VISIBLE | ED_STYLE_READ_ONLY | ED_STYLE_HORZ_SCROLL | ED_STYLE_VERT_SCROLL;
static_assert(EDITOR_STYLE == 0x8000001C);

// Creates the read-only multi-line edit control as a child of `window`,
// covering its whole rectangle, stores it in editorWindow (also when the
// creation failed: then 0) and sets its colours and an empty undo. Answers 0
// when the control exists, 1 when it was not created (and sends nothing).
// param1 and param2, those of WN_CREATE, are not used.
MessageResult create_editor(WindowHandle window, MessageParam param1, MessageParam param2);
