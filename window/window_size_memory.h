// The size the desktop window had when it was last closed, kept in the XDG
// state directory ($XDG_STATE_HOME, else ~/.local/state) as
// errtxt/window-size, one line "WIDTHxHEIGHT" in logical pixels, so that the
// next window opens as the reader left it.
#pragma once

#include <optional>
#include <string>

struct WindowSize {
    int width = 0;
    int height = 0;

    bool operator==(const WindowSize&) const = default;
};

// Sizes outside these are not remembered, nor taken from the file.
inline constexpr int MIN_REMEMBERED_SIZE = 100;
inline constexpr int MAX_REMEMBERED_SIZE = 16384;

// The file's path from the environment's values (null when not set); ""
// when neither XDG_STATE_HOME (absolute) nor HOME gives one.
std::string window_size_file(const char* xdg_state_home, const char* home);

// "WIDTHxHEIGHT" and a line end, read back: nothing for anything else.
std::optional<WindowSize> parse_window_size(const std::string& text);
std::string format_window_size(WindowSize size);

// Reads and writes the file of this process's environment. Writing makes
// the folders it needs and replaces the file whole (a rename), and answers
// false when it could not; a missing or unreadable file reads as nothing.
std::optional<WindowSize> load_window_size();
bool save_window_size(WindowSize size);
