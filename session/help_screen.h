// The viewer's help: the keys, as less lists its own, laid out for any
// display (lines longer than the display wrap at a blank, continued
// indented) and scrolled by the keys that scroll the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/screen_renderer.h"

// The help's lines for a display `columns` wide: none longer than that.
std::vector<std::string> help_lines(std::uint32_t columns);

// A picture of `lines` from line `top` on, on a blank display of `size`;
// the last row is left to the bottom line.
ScreenPicture help_picture(DisplaySize size, const std::vector<std::string>& lines,
                           std::uint32_t top);
