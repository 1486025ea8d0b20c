/* The message box: a window of a system class, centred on the desktop, with
 * a border, the caption in its top row, an information icon beside the text
 * (wrapped to fit) and an OK button, shown while the presenter runs the modal
 * part. Internal; show_message_box is its public face. */
#ifndef ERRTXT_PLATFORM_MESSAGE_BOX_H
#define ERRTXT_PLATFORM_MESSAGE_BOX_H

#include <cstdint>

#include "platform/window_system.h"

namespace platform {

/* Text lines a box shows at most; text beyond them is not shown. */
constexpr uint32_t MESSAGE_BOX_LINE_LIMIT = 32;
/* Its reserved memory holds the address of its layout. */
constexpr uint32_t MESSAGE_BOX_RESERVED_BYTES = sizeof(void*);

MessageResult message_box_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                    MessageParam param2);

}  // namespace platform

#endif
