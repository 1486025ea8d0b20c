#include "window/palette.h"

#include "platform/window_system.h"

Colour Palette::colour(std::int32_t index) const {
    // The eight colours a terminal has, as their usual desktop shades.
    static const Colour TERMINAL_COLOURS[8] = {
        {0.0, 0.0, 0.0}, {0.8, 0.0, 0.0}, {0.0, 0.6, 0.0}, {0.8, 0.6, 0.0},
        {0.0, 0.3, 0.8}, {0.6, 0.2, 0.6}, {0.0, 0.6, 0.6}, {0.8, 0.8, 0.8},
    };
    switch (index) {
        case COLOR_BLACK: return text;
        case COLOR_WHITE: return view;
        case COLOR_WINDOW_BACKGROUND: return window;
        default: break;
    }
    if (index >= 0 && index < 8) return TERMINAL_COLOURS[index];
    return text;
}

Palette light_palette() { return Palette{}; }

Palette dark_palette() {
    Palette dark;
    dark.text = {0.93, 0.93, 0.93};
    dark.view = {0.12, 0.12, 0.12};
    dark.window = {0.19, 0.19, 0.19};
    dark.selected_text = {1.0, 1.0, 1.0};
    dark.selected = {0.21, 0.52, 0.89};
    dark.line = {0.6, 0.6, 0.6};
    dark.track = {0.27, 0.27, 0.27};
    dark.match = {0.5, 0.4, 0.05};
    return dark;
}
