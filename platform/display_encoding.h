/* The window system's display encoding: how the bytes it draws are read as
 * characters (set_display_encoding in window_host.h). Internal. */
#ifndef ERRTXT_PLATFORM_DISPLAY_ENCODING_H
#define ERRTXT_PLATFORM_DISPLAY_ENCODING_H

#include "text/text_codec.h"

namespace platform {

/* The codec of the display encoding; "auto" until a host sets another. */
const text::TextCodec& display_codec();

/* Back to "auto" (platform_reset). */
void reset_display_encoding();

}  // namespace platform

#endif
