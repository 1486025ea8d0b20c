#include "host/grid_display.h"

GridDisplay::GridDisplay(std::uint32_t columns, std::uint32_t rows) { resize(columns, rows); }

std::string GridDisplay::copy_to_clipboard(const std::string& text) {
    if (!refusal_.empty()) return refusal_;
    copies_.push_back(text);
    return "";
}

void GridDisplay::resize(std::uint32_t columns, std::uint32_t rows) {
    size_ = {columns, rows};
    grid_.assign(rows, std::string(columns, ' '));
}

void GridDisplay::show(const ScreenPicture& picture) {
    has_cursor_ = false;
    bottom_ = next_bottom_;
    for (std::uint32_t row = 0; row < size_.rows; ++row) {
        std::string& line = grid_[row];
        line.clear();
        for (std::uint32_t column = 0; column < size_.columns; ++column) {
            if (row >= picture.rows || column >= picture.columns) {
                line += ' ';
                continue;
            }
            const PicturedCell& cell = picture.at(column, row);
            // A wide character whose right half the grid cuts off shows as a blank.
            const bool cut = cell.wide && column + 1 >= size_.columns;
            line += cut ? std::string(" ") : cell.text;
            if (cell.cursor && !has_cursor_) {
                has_cursor_ = true;
                cursor_column_ = column;
                cursor_row_ = row;
            }
        }
    }
    history_.push_back(text());
}

std::string GridDisplay::text() const {
    std::string all;
    for (const std::string& line : grid_) {
        all += line;
        all += '\n';
    }
    return all;
}

bool GridDisplay::cursor(std::uint32_t& column, std::uint32_t& row) const {
    if (!has_cursor_) return false;
    column = cursor_column_;
    row = cursor_row_;
    return true;
}
