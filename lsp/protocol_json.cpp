#include "lsp/protocol_json.h"

namespace lsp {

nlohmann::json position_json(Position position) {
    return {{"line", position.line}, {"character", position.character}};
}

nlohmann::json range_json(const LineIndex& index, TextRange range) {
    return {{"start", position_json(index.position_of(range.begin))},
            {"end", position_json(index.position_of(range.end))}};
}

nlohmann::json line_range_json(const LineIndex& index, TextRange range) {
    const Position begin = index.position_of(range.begin);
    Position end = index.position_of(range.end);
    if (end.line != begin.line) end = index.position_of(index.line_end(begin.line));
    return {{"start", position_json(begin)}, {"end", position_json(end)}};
}

}  // namespace lsp
