// The encoding a file's text is read in by check and list: as asked for
// (--encoding, ERRTXT_ENCODING), and for auto resolved for the file's bytes.
#pragma once

#include <string_view>

#include "text/text_codec.h"

struct FileEncoding {
    text::TextCodec codec;     // as asked for (auto, or a name)
    text::TextCodec resolved;  // what the file is read in: for auto, UTF-8 or CP437
};

// `codec` resolved for the file's bytes: auto is UTF-8 when the whole file
// is valid UTF-8, else CP437.
FileEncoding encoding_for(const text::TextCodec& codec, std::string_view bytes);

// Whether `bytes` hold a byte beyond ASCII, eight at a time.
bool has_non_ascii(std::string_view bytes);
