// A display made of a grid of text cells, for tests: it keeps every picture
// it was shown as rows of plain text, where the caret was, and the bells.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/display.h"

class GridDisplay : public Display {
public:
    GridDisplay(std::uint32_t columns, std::uint32_t rows);

    DisplaySize size() const override { return size_; }
    void show(const ScreenPicture& picture) override;
    void redraw() override { ++redraw_count_; }
    void bell() override { ++bell_count_; }
    // Kept beside the grid, which holds the picture alone.
    void set_bottom_line(const BottomLine& line) override { next_bottom_ = line; }

    // Keeps what was copied; with refuse_copies(), answers `reason` instead.
    std::string copy_to_clipboard(const std::string& text) override;
    void refuse_copies(std::string reason) { refusal_ = std::move(reason); }
    const std::vector<std::string>& copies() const { return copies_; }

    // The terminal grows or shrinks (the test then hands the session a resize).
    void resize(std::uint32_t columns, std::uint32_t rows);

    // The grid as it is now: `size().rows` lines of `size().columns` cells
    // in UTF-8 (a wide character counts for two), each ending with '\n'.
    std::string text() const;

    // Every picture shown so far, as text() was right after it.
    const std::vector<std::string>& history() const { return history_; }

    // The caret's cell in the last picture; false when no cell had it.
    bool cursor(std::uint32_t& column, std::uint32_t& row) const;

    // The bottom line drawn with the last picture.
    const BottomLine& bottom_line() const { return bottom_; }

    int bell_count() const { return bell_count_; }
    int redraw_count() const { return redraw_count_; }

private:
    DisplaySize size_;
    BottomLine next_bottom_;
    BottomLine bottom_;
    std::vector<std::string> grid_;
    std::vector<std::string> history_;
    bool has_cursor_ = false;
    std::uint32_t cursor_column_ = 0;
    std::uint32_t cursor_row_ = 0;
    int bell_count_ = 0;
    int redraw_count_ = 0;
    std::vector<std::string> copies_;
    std::string refusal_;
};
