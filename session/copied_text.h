// What a copy of the edit control's selection puts on a clipboard, in every
// front end: the characters as the display draws them, in UTF-8, so that
// the copy holds what the reader saw and nothing that could steer a terminal
// it is pasted into.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_codec.h"

// Bytes `first` to `end` of `text` (the edit control's text, drawn with
// `codec`, resolved on the whole text): each character as the display draws
// it (text::display_code_points: a control as its picture, bytes that do
// not decode as U+FFFD, no bidi control), apart from the line ends, LF or
// CR LF, which become LF, and a TAB, which stays a TAB.
std::string copied_text(std::string_view text, std::uint32_t first, std::uint32_t end,
                        const text::TextCodec& codec);
