// check's findings about the file's text as a reader sees it, under the
// encoding it is read in: lines not valid in it, a viewport's text that
// begins or ends inside a multi-byte character, and keys that look the same
// but differ in bytes.
#pragma once

#include <string>
#include <vector>

#include "text/text_codec.h"
#include "tools/entry_analysis.h"
#include "tools/file_check.h"

struct FileEncoding {
    text::TextCodec codec;        // as asked for (auto, or a name)
    text::TextCodec resolved;     // what the file is read in: for auto, UTF-8 or CP437
};

// The encoding for the file's bytes, `codec` resolved for them.
FileEncoding encoding_for(const text::TextCodec& codec, std::string_view bytes);

// The findings, unsorted (check_error_file sorts them with the others).
std::vector<Finding> check_encoding(const FileAnalysis& analysis, const FileEncoding& encoding);
