// How show and lookup write an entry's text as lines, each with a newline.
// To a pipe, the bytes exactly. To a terminal, the text decoded (in the
// encoding given, or the one auto chooses on the entry's text) and written
// in the terminal's encoding, with every control byte shown as characters
// (text/visible_text.h), so that no file can take the terminal over. Given
// an encoding (show --encoding), a pipe too gets the text converted to the
// terminal's encoding, controls as they are.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/standard_output.h"
#include "text/output_encoder.h"
#include "text/text_codec.h"

class EntryLines {
public:
    // `encoding`: the encoding the text is decoded with (a name
    // choose_encoding gave); `converted`: whether the command was asked
    // for it, so that a pipe gets characters as well.
    EntryLines(bool to_terminal, std::string encoding, bool converted);

    // Opens the conversion to the terminal's encoding when the output needs
    // one. False, with `message` saying why, when iconv cannot write it.
    bool open(std::string& message);

    // Writes `lines` (the lines of `text`, without their line ends), each
    // with a newline; false when the output failed.
    bool write(StandardOutput& out, std::string_view text,
               const std::vector<std::string_view>& lines);

    // A sentence about the characters that the terminal's encoding has no
    // form for and that were shown by their code points; empty when none.
    std::string missing_sentence() const;

private:
    bool to_terminal_;
    std::string encoding_;
    bool converted_;
    std::unique_ptr<text::OutputEncoder> encoder_;  // none: the bytes exactly
};

// The lines of `text`: each ends at an LF, a CR directly before it
// belonging to the line end; a last line without an LF is a line too.
std::vector<std::string_view> split_lines(std::string_view text);
