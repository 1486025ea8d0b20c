// The protocol's shapes for places in a document, from byte offsets.
#pragma once

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/position_encoding.h"

namespace lsp {

nlohmann::json position_json(Position position);

// A range as it stands in the text, over lines if it crosses them (edits).
nlohmann::json range_json(const LineIndex& index, TextRange range);

// A range kept on its first line: a mark never runs into the lines after it.
nlohmann::json line_range_json(const LineIndex& index, TextRange range);

}  // namespace lsp
