// What the server tells about the entries of a document: the hover over a
// line of an entry, the outline, and where a key really leads.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lsp/document.h"

namespace lsp {

// The entry whose lines hold a text offset: a swallowed entry before the
// one whose body holds it. Null on a separator line, on the blank lines
// before an entry, or for a document that is not analysed.
const EntrySummary* entry_at(const Snapshot& snapshot, std::size_t offset);

// What a viewport asking for the entry's key holds, as `errtxt show`
// prints it, with the bytes it uses of the most a viewport holds, and
// which line the key finds when it is not this entry's. Markdown, or
// plain text when the client takes no markdown.
std::string hover_text(const Snapshot& snapshot, const EntrySummary& entry, bool markdown);

// The entries as the protocol's DocumentSymbol list (name: the key,
// detail: the title and the entry's marks), or as SymbolInformation for a
// client without hierarchical symbols.
nlohmann::json document_symbols(const Snapshot& snapshot, const std::string& uri,
                                bool hierarchical);

// The place a viewport's search for the entry's key really finds; none
// when it finds nothing or no viewport can ask for the key.
std::optional<TextRange> found_place(const Snapshot& snapshot, const EntrySummary& entry);

}  // namespace lsp
