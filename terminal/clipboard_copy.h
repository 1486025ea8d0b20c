// A copy onto the clipboard of the desktop the terminal runs on: the
// terminal's own sequence for it, as its terminfo declares it (the extended
// capability Ms, xterm's OSC 52 "set selection data"), with the text in
// base64, so that no byte of it can steer the terminal. A terminal whose
// terminfo has no Ms is not known to take such a copy and gets nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// `bytes` in base64 (RFC 4648), padded with '='.
std::string base64(std::string_view bytes);

// The bytes that put `text` on the clipboard (selection "c"); nothing when
// the terminal is not known to take them. The terminal library must have
// set up the terminal (newterm) before.
std::optional<std::string> clipboard_copy_bytes(std::string_view text);
