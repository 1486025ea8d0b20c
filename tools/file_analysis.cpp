#include "tools/file_analysis.h"

#include <algorithm>

std::size_t FileAnalysis::character_column(int line, std::size_t column) const {
    if (line < 1 || line > model_.line_count() || column <= 1) return column;
    const std::string_view text = model_.text_of(line);
    const std::size_t before = std::min(column - 1, text.size());
    // A column past the line's bytes (its line end) counts one a byte.
    const std::size_t characters =
        encoding_.of_line(model_, line).decode_characters(text.substr(0, before)).size();
    return characters + 1 + (column - 1 - before);
}
