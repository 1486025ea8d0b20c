// A window's pixels as a test or the benchmark reads them back from the
// desktop it runs on (window/xvfb_viewer.h, window/sway_viewer.h), and the
// wait until they show what is asked and have settled.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The window's pixels, 0xRRGGBB each, row by row.
struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool operator==(const WindowPixels&) const = default;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    // How many different colours it has (1: nothing drawn on it).
    std::size_t colours() const;
    // The pixels of a rectangle inside these.
    WindowPixels crop(int x, int y, int width, int height) const;
    // Writes the pixels as a PNG file, and reads one back.
    bool save_png(const std::string& path) const;
    static std::optional<WindowPixels> load_png(const std::string& path);
};

void PrintTo(const WindowPixels& pixels, std::ostream* out);

// Pixels read with `read` once `done` holds for them and they have settled
// (the same three times over 300 ms, so that a frame drawn on the way is not
// taken for the end); the last read when that does not happen within
// `patience`.
WindowPixels settled_pixels_when(const std::function<std::optional<WindowPixels>()>& read,
                                 const std::function<bool(const WindowPixels&)>& done,
                                 std::chrono::milliseconds patience);

// Conditions for settled_pixels_when: the picture has changed from `than`,
// or shows `picture` again.
inline std::function<bool(const WindowPixels&)> differs_from(const WindowPixels& than) {
    return [than](const WindowPixels& now) { return !(now == than); };
}
inline std::function<bool(const WindowPixels&)> equals(const WindowPixels& picture) {
    return [picture](const WindowPixels& now) { return now == picture; };
}
