// The encoding a file's text is read in by check, list and the editor
// server: as asked for (--encoding, ERRTXT_ENCODING), and for auto chosen
// by the rule of text/auto_encoding.h on each entry's text, as show and
// view choose on the text a viewport holds.
//
// An entry's text is what a viewport shows when it opens at the entry's
// line: lookup_entry's text for the entry's key when that key shows it,
// the same collection from its line when the key finds another line or
// none. Its key, its title and its lines (up to its separator line) are
// read in that text's choice; an entry swallowed by another (its line
// stands in that entry's body) is read as the swallowing entry is. What
// belongs to no entry (separator lines, and their findings and SARIF
// columns; the encoding a listing names first) is read in the file's
// choice: the same rule judged on all of the file's bytes as one text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/text_codec.h"

class FileModel;

struct FileEncoding {
    text::TextCodec codec;     // as asked for (auto, or a name)
    text::TextCodec resolved;  // the file's choice: for auto, UTF-8 or CP437

    // The codec that reads entries()[e] of the model the encoding was
    // made for, and the one that reads a line of it (1-based).
    const text::TextCodec& of_entry(std::size_t e) const;
    const text::TextCodec& of_line(const FileModel& model, int line) const;
    // The entry of the file (not a swallowed one) whose text reads the
    // line: its index in entries(), or NO_ENTRY for a line of no entry.
    static constexpr std::size_t NO_ENTRY = static_cast<std::size_t>(-1);
    static std::size_t entry_of_line(const FileModel& model, int line);

    // Under auto, whether each entry of the model (swallowed ones too)
    // reads as UTF-8; empty when every text reads as `resolved` does (a
    // named encoding, a file of ASCII alone).
    std::vector<bool> entry_utf8;
    // Under auto, the two codecs it chooses between.
    text::TextCodec utf8 = resolved;
    text::TextCodec cp437 = resolved;
    // Under auto, whether all of the file is valid UTF-8.
    bool valid_utf8 = false;
    // Whether the file holds a byte beyond ASCII; under a named encoding,
    // which does not look, taken as true.
    bool beyond_ascii = true;
};

// `codec` for the model's file, auto chosen on each entry's text.
FileEncoding encoding_for(const text::TextCodec& codec, const FileModel& model);

// Whether `bytes` hold a byte beyond ASCII, eight at a time.
bool has_non_ascii(std::string_view bytes);
