// The file a document's URI names, so that the server can read the bytes
// an editor decoded (buffer_codec.h).
#pragma once

#include <string>

namespace lsp {

// The path of a "file:" URI ("file:///home/me/ERROR.TXT",
// "file://localhost/tmp/a%20b.txt"), its %XX escapes decoded; false for any
// other URI, a host other than localhost, or a path holding a NUL.
bool path_of_file_uri(const std::string& uri, std::string& path);

}  // namespace lsp
