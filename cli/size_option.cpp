#include "cli/size_option.h"

#include <cstdint>

namespace {

// Reads the digits from `position` on; false when there are none or the
// number grows past anything the limits allow.
bool read_number(const std::string& text, std::size_t& position, std::uint32_t& value) {
    const std::size_t start = position;
    value = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        value = value * 10 + static_cast<std::uint32_t>(text[position] - '0');
        if (value > 100000) return false;
        ++position;
    }
    return position > start;
}

}  // namespace

bool parse_viewport_size(const std::string& text, ViewportSize& size, std::string& message) {
    std::size_t position = 0;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    const bool well_formed = read_number(text, position, columns) && position < text.size() &&
                             text[position++] == 'x' && read_number(text, position, rows) &&
                             position == text.size();
    if (!well_formed || columns < MIN_VIEWPORT_COLUMNS || columns > MAX_VIEWPORT_COLUMNS ||
        rows < MIN_VIEWPORT_ROWS || rows > MAX_VIEWPORT_ROWS) {
        message = "--size " + text + ": give the viewport as COLSxROWS, " +
                  std::to_string(MIN_VIEWPORT_COLUMNS) + " to " +
                  std::to_string(MAX_VIEWPORT_COLUMNS) + " columns by " +
                  std::to_string(MIN_VIEWPORT_ROWS) + " to " + std::to_string(MAX_VIEWPORT_ROWS) +
                  " rows";
        return false;
    }
    size = {columns, rows};
    return true;
}

void add_size_option(CLI::App& command, std::string& text, const std::string& help) {
    command.add_option("--size", text, help)->type_name("COLSxROWS");
}
