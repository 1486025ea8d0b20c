// The language server on a client's pipes: frames read from one file
// descriptor, messages written framed to another, and the analysis of
// changed documents done between reads.
#pragma once

#include "lsp/language_server.h"

namespace lsp {

// The largest message read from a client: a document's text, escaped in
// JSON, takes more bytes than the document.
std::size_t largest_message(const ServerSettings& settings);

// Runs until the client sends exit, its input ends, or the output fails.
// Answers the exit status: 0 after shutdown and exit, else 1.
int run_server(int input, int output, const ServerSettings& settings);

}  // namespace lsp
