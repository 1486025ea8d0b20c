#include "platform/message_box.h"

#include <string>

#include "platform/call_trace.h"

#include <algorithm>
#include <cstring>

#include "platform/presenter.h"
#include "platform/system_classes.h"
#include "platform/window.h"
#include "platform/window_creation.h"
#include "platform/window_host.h"
#include "text/escape.h"

namespace platform {

namespace {

constexpr char ICON[] = "(i)";
constexpr int32_t ICON_WIDTH = 4;  // the icon and a space
constexpr char BUTTON[] = "[ OK ]";
constexpr int32_t BUTTON_WIDTH = sizeof BUTTON - 1;
// A border and a space of padding on either side.
constexpr int32_t MARGIN = 2;
// Top border, a blank row, the text, a blank row, the button, bottom border.
constexpr int32_t ROWS_BESIDE_TEXT = 5;

struct Line {
    uint32_t offset;
    uint32_t length;
};

struct Layout {
    const char* text = nullptr;
    const char* caption = nullptr;
    Line lines[MESSAGE_BOX_LINE_LIMIT] = {};
    uint32_t line_count = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Breaks the text at line feeds, and where a line is wider than `room` at
// its last space that fits, or inside a word longer than the room.
void wrap(Layout& layout, int32_t room, uint32_t line_limit) {
    const char* text = layout.text;
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const uint32_t width = static_cast<uint32_t>(std::max(room, 1));
    uint32_t position = 0;
    while (position < length && layout.line_count < line_limit) {
        const char* feed =
            static_cast<const char*>(std::memchr(text + position, '\n', length - position));
        const uint32_t end = feed != nullptr ? static_cast<uint32_t>(feed - text) : length;
        if (end - position <= width) {
            layout.lines[layout.line_count++] = Line{position, end - position};
            position = end + 1;
            continue;
        }
        uint32_t cut = position + width;
        while (cut > position && text[cut] != ' ') {
            --cut;
        }
        if (cut == position) {
            layout.lines[layout.line_count++] = Line{position, width};
            position += width;
        } else {
            layout.lines[layout.line_count++] = Line{position, cut - position};
            position = cut + 1;
        }
    }
    if (layout.line_count == 0) {
        layout.lines[layout.line_count++] = Line{0, 0};
    }
}

void measure(Layout& layout, int32_t columns, int32_t rows) {
    const int32_t text_room = columns - 2 * MARGIN - ICON_WIDTH;
    const int32_t line_room = std::max<int32_t>(1, rows - ROWS_BESIDE_TEXT);
    wrap(layout, text_room,
         std::min<uint32_t>(MESSAGE_BOX_LINE_LIMIT, static_cast<uint32_t>(line_room)));
    int32_t widest = 0;
    for (uint32_t i = 0; i < layout.line_count; ++i) {
        widest = std::max(widest, static_cast<int32_t>(layout.lines[i].length));
    }
    const int32_t caption_width = static_cast<int32_t>(std::strlen(layout.caption)) + 2;
    const int32_t inner = std::max({widest + ICON_WIDTH, caption_width, BUTTON_WIDTH});
    layout.width = std::min(inner + 2 * MARGIN, columns);
    layout.height = std::min(static_cast<int32_t>(layout.line_count) + ROWS_BESIDE_TEXT, rows);
}

void cell(PresentationSpace space, int32_t x, int32_t y, uint32_t glyph, uint32_t flags = 0) {
    draw_glyph(space, x, y, glyph, COLOR_BLACK, COLOR_WINDOW_BACKGROUND, flags);
}

void cells(PresentationSpace space, int32_t x, int32_t y, const char* bytes, int32_t length,
           uint32_t flags = 0) {
    for (int32_t i = 0; i < length; ++i) {
        cell(space, x + i, y, static_cast<unsigned char>(bytes[i]), flags);
    }
}

void paint_box(WindowHandle window, const Layout& layout) {
    WindowRectangle area;
    const PresentationSpace space = begin_paint(window, 0, &area);
    fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
    const int32_t right = area.right - 1;
    const int32_t top = area.top - 1;
    for (int32_t x = 1; x < right; ++x) {
        cell(space, x, top, SURFACE_GLYPH_BOX_HORIZONTAL);
        cell(space, x, 0, SURFACE_GLYPH_BOX_HORIZONTAL);
    }
    for (int32_t y = 1; y < top; ++y) {
        cell(space, 0, y, SURFACE_GLYPH_BOX_VERTICAL);
        cell(space, right, y, SURFACE_GLYPH_BOX_VERTICAL);
    }
    cell(space, 0, top, SURFACE_GLYPH_BOX_TOP_LEFT);
    cell(space, right, top, SURFACE_GLYPH_BOX_TOP_RIGHT);
    cell(space, 0, 0, SURFACE_GLYPH_BOX_BOTTOM_LEFT);
    cell(space, right, 0, SURFACE_GLYPH_BOX_BOTTOM_RIGHT);
    // The caption in the top row, after the corner, a space either side.
    const int32_t caption_room = std::max(0, area.right - 4);
    const int32_t caption_length =
        std::min(static_cast<int32_t>(std::strlen(layout.caption)), caption_room);
    if (caption_length > 0) {
        cell(space, 1, top, ' ');
        cells(space, 2, top, layout.caption, caption_length);
        cell(space, 2 + caption_length, top, ' ');
    }
    // The icon beside the first text line; text lines from the third row.
    const int32_t first_text_row = top - 2;
    cells(space, MARGIN, first_text_row, ICON, ICON_WIDTH - 1);
    for (uint32_t i = 0; i < layout.line_count; ++i) {
        const Line& line = layout.lines[i];
        cells(space, MARGIN + ICON_WIDTH, first_text_row - static_cast<int32_t>(i),
              layout.text + line.offset, static_cast<int32_t>(line.length));
    }
    // The one button, highlighted because it has the focus.
    cells(space, (area.right - BUTTON_WIDTH) / 2, 1, BUTTON, BUTTON_WIDTH, CELL_REVERSE);
    end_paint(space);
}

const Layout* layout_of(WindowHandle window) {
    Window* w = find_window(window);
    if (w == nullptr || w->reserved_size < sizeof(const Layout*)) {
        return nullptr;
    }
    const Layout* layout = nullptr;
    std::memcpy(&layout, w->reserved, sizeof layout);
    return layout;
}

}  // namespace

MessageResult message_box_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                    MessageParam param2) {
    if ((message & 0xFFFFu) == WN_PAINT) {
        if (const Layout* layout = layout_of(window)) {
            paint_box(window, *layout);
            return 0;
        }
    }
    return default_window_procedure(window, message, param1, param2);
}

}  // namespace platform

extern "C" PLATFORM_API uint32_t errtxt_show_message_box(WindowHandle parent, WindowHandle owner,
                                                         const char* text, const char* caption,
                                                         uint32_t id, uint32_t style) {
    return platform::traced_call(
        [&] {
            return "show_message_box(" + text::hex_number(parent) + ", " + text::hex_number(owner) +
                   ", " + platform::quoted_text(text) + ", " + platform::quoted_text(caption) +
                   ", " + std::to_string(id) + ", " + text::hex_number(style) + ")";
        },
        [&]() -> uint32_t {
            // The box always stands on the desktop, in its middle, over everything;
            // the parent named is not looked at.
            (void)parent;
            platform::ensure_window_system_started();
            platform::Window* desktop = platform::desktop_window();
            platform::Layout layout;
            layout.text = text != nullptr ? text : "";
            layout.caption = caption != nullptr ? caption : "";
            platform::measure(layout, desktop->width, desktop->height);

            const WindowHandle saved_focus = query_focus();
            platform::WindowRequest request;
            request.window_class = platform::find_window_class(MESSAGE_BOX_CLASS);
            request.text = layout.caption;
            request.style = WN_STYLE_VISIBLE;
            request.x = (desktop->width - layout.width) / 2;
            request.y = (desktop->height - layout.height) / 2;
            request.width = layout.width;
            request.height = layout.height;
            request.owner = owner;
            request.id = id;
            WindowHandle box = WINDOW_NONE;
            if (platform::Window* w = platform::make_window(desktop, request)) {
                const platform::Layout* address = &layout;
                std::memcpy(w->reserved, &address, sizeof address);
                box = platform::finish_creation(w->handle, 0, 0);
            }
            if (box != WINDOW_NONE) {
                set_focus(WINDOW_DESKTOP, box);
                update_windows();
            }
            // Without a box (the window table is full) the presenter still shows the
            // text; the answer is the presenter's either way.
            const uint32_t answer =
                presenter_run_message_box(box, layout.text, layout.caption, style);
            if (box != WINDOW_NONE) {
                destroy_window(box);
            }
            // The focus goes back where it was, if that window is still there.
            if (is_window(saved_focus) != 0 && query_focus() != saved_focus) {
                set_focus(WINDOW_DESKTOP, saved_focus);
            }
            update_windows();
            return answer;
        },
        [](uint32_t answer) { return std::to_string(answer); });
}
