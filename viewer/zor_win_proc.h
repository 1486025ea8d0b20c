// ZORWinProc: the window procedure of CLASS_ZOR, the viewport's client
// window (export ordinal 2).
#pragma once

#include <cstdint>

#include "platform/window_system.h"

// Only the low 16 bits of a message number count.
inline constexpr std::uint32_t MESSAGE_NUMBER_MASK = 0xFFFF;

extern "C" {

// Handles WN_CREATE (answers create_editor's result), WN_DESTROY (the leave
// of the object communication chain), WN_PAINT, WN_CLOSE (the close steps),
// HV_UPDATE_OBJECT_COMM_CHAIN (the chain's update) and WN_LOAD_ENTRY (the
// load steps), each answering 0 but WN_CREATE; hands every other message to
// default_client_procedure and answers its result unchanged.
__attribute__((visibility("default"))) MessageResult ZORWinProc(WindowHandle window,
                                                                std::uint32_t message,
                                                                MessageParam param1,
                                                                MessageParam param2);
}
