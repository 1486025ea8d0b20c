#include "window/window_pixels.h"

#include <cairo.h>

#include <algorithm>
#include <set>
#include <thread>

void PrintTo(const WindowPixels& pixels, std::ostream* out) {
    *out << pixels.width << "x" << pixels.height << " pixels in " << pixels.colours() << " colours";
}

bool WindowPixels::save_png(const std::string& path) const {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *reinterpret_cast<std::uint32_t*>(data + y * stride + x * 4) = at(x, y);
    cairo_surface_mark_dirty(surface);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

WindowPixels WindowPixels::crop(int x, int y, int crop_width, int crop_height) const {
    WindowPixels part;
    part.width = std::max(0, std::min(crop_width, width - x));
    part.height = std::max(0, std::min(crop_height, height - y));
    for (int row = 0; row < part.height; ++row)
        for (int column = 0; column < part.width; ++column)
            part.pixels.push_back(at(x + column, y + row));
    return part;
}

std::optional<WindowPixels> WindowPixels::load_png(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    WindowPixels read;
    read.width = cairo_image_surface_get_width(surface);
    read.height = cairo_image_surface_get_height(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < read.height; ++y)
        for (int x = 0; x < read.width; ++x)
            read.pixels.push_back(
                *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
    cairo_surface_destroy(surface);
    return read;
}

std::size_t WindowPixels::colours() const {
    return std::set<std::uint32_t>(pixels.begin(), pixels.end()).size();
}

WindowPixels settled_pixels_when(const std::function<std::optional<WindowPixels>()>& read,
                                 const std::function<bool(const WindowPixels&)>& done,
                                 std::chrono::milliseconds patience) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    WindowPixels last;
    std::optional<WindowPixels> previous;
    int same = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<WindowPixels> now = read();
        same = now && previous && *now == *previous ? same + 1 : 0;
        if (now && same >= 2 && done(*now)) return *now;
        if (now) last = *now;
        previous = std::move(now);
        std::this_thread::sleep_for(150ms);
    }
    return last;
}
