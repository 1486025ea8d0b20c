#include "platform/help_viewer_window.h"

#include <algorithm>
#include <cstring>

#include "platform/help_viewer.h"
#include "platform/painting.h"
#include "platform/system_classes.h"
#include "platform/window.h"
#include "platform/window_creation.h"
#include "platform/window_host.h"

namespace platform {

namespace {

struct Member {
    WindowHandle window = WINDOW_NONE;
    WindowHandle predecessor = WINDOW_NONE;  // the current window it replaced
};

struct HelpViewerRecord {
    bool used = false;
    WindowHandle viewer = WINDOW_NONE;
    char title[HELP_VIEWER_TEXT_SIZE] = {};
    char text_above[HELP_VIEWER_TEXT_SIZE] = {};
    char text_below[HELP_VIEWER_TEXT_SIZE] = {};
    bool has_above = false;
    bool has_below = false;
    WindowHandle current = WINDOW_NONE;
    Member members[HELP_VIEWER_MEMBER_LIMIT];
    uint32_t member_count = 0;
};

HelpViewerRecord g_records[HELP_VIEWER_LIMIT];

void copy_text(char (&target)[HELP_VIEWER_TEXT_SIZE], const char* text) {
    std::memset(target, 0, sizeof target);
    if (text != nullptr) {
        std::strncpy(target, text, sizeof target - 1);
    }
}

HelpViewerRecord* record_of(WindowHandle viewer) {
    const uint32_t number = query_reserved_word(viewer, 0);
    if (number == 0 || number > HELP_VIEWER_LIMIT) {
        return nullptr;
    }
    HelpViewerRecord& r = g_records[number - 1];
    return r.used && r.viewer == viewer ? &r : nullptr;
}

WindowHandle predecessor_of(const HelpViewerRecord& r, WindowHandle window) {
    for (uint32_t i = 0; i < r.member_count; ++i) {
        if (r.members[i].window == window) {
            return r.members[i].predecessor;
        }
    }
    return WINDOW_NONE;
}

// A window that has gone stands for its predecessor, and so on down the
// chain, to the first one alive (0 when none is).
WindowHandle living(const HelpViewerRecord& r, WindowHandle window) {
    for (uint32_t steps = 0; window != WINDOW_NONE && find_window(window) == nullptr; ++steps) {
        if (steps > r.member_count) {
            return WINDOW_NONE;  // a chain that loops back on itself
        }
        window = predecessor_of(r, window);
    }
    return window;
}

void forget_member(HelpViewerRecord& r, uint32_t index) {
    const Member gone = r.members[index];
    for (uint32_t i = 0; i < r.member_count; ++i) {
        if (r.members[i].predecessor == gone.window) {
            r.members[i].predecessor = gone.predecessor;
        }
    }
    for (uint32_t i = index + 1; i < r.member_count; ++i) {
        r.members[i - 1] = r.members[i];
    }
    --r.member_count;
}

// Never keeps a destroyed window: the current one and every predecessor
// that has gone are replaced by the first living window below them, then the
// members that have gone are forgotten.
void prune(HelpViewerRecord& r) {
    for (uint32_t i = 0; i < r.member_count; ++i) {
        Member& m = r.members[i];
        m.predecessor = living(r, m.predecessor);
        if (m.predecessor == m.window) {
            m.predecessor = WINDOW_NONE;  // a member that joined twice is not its own predecessor
        }
    }
    r.current = living(r, r.current);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < r.member_count; ++i) {
        if (find_window(r.members[i].window) != nullptr) {
            r.members[kept++] = r.members[i];
        }
    }
    r.member_count = kept;
}

WindowHandle set_comm_window(HelpViewerRecord& r, WindowHandle window) {
    prune(r);
    const WindowHandle previous = r.current;
    if (window == previous) {
        return previous;
    }
    r.current = window;
    if (window == WINDOW_NONE) {
        return previous;
    }
    for (uint32_t i = 0; i < r.member_count; ++i) {
        if (r.members[i].window == window) {
            forget_member(r, i);
            break;
        }
    }
    if (r.member_count == HELP_VIEWER_MEMBER_LIMIT) {
        forget_member(r, 0);
    }
    r.members[r.member_count++] = Member{window, previous};
    return previous;
}

// Draws `count` cells rightwards from x, y, cell i showing glyph_at(i), in
// black on the window background: a row at a time (platform::draw_cells),
// which finds the window's place and clip once for a row, not once a cell.
template <typename GlyphAt>
void draw_row(PresentationSpace space, int32_t x, int32_t y, int32_t count, uint32_t flags,
              GlyphAt glyph_at) {
    constexpr int32_t CHUNK = 64;
    SurfaceCell cells[CHUNK];
    for (int32_t done = 0; done < count; done += CHUNK) {
        const int32_t n = std::min(CHUNK, count - done);
        for (int32_t i = 0; i < n; ++i) {
            cells[i] =
                SurfaceCell{glyph_at(done + i), COLOR_BLACK, COLOR_WINDOW_BACKGROUND, flags, {}};
        }
        platform::draw_cells(space, x + done, y, cells, static_cast<uint32_t>(n));
    }
}

void draw_cells(PresentationSpace space, int32_t x, int32_t y, const char* text, int32_t room,
                uint32_t flags) {
    const int32_t length = std::min(static_cast<int32_t>(std::strlen(text)), room);
    draw_row(space, x, y, length, flags, [text](int32_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(text[i]));
    });
}

void draw_box(PresentationSpace space, int32_t width, int32_t height) {
    if (width < 2 || height < 2) {
        return;
    }
    const int32_t top = height - 1;
    const int32_t right = width - 1;
    const auto border = [right](uint32_t left_corner, uint32_t right_corner) {
        return [=](int32_t i) {
            return i == 0 ? left_corner : i == right ? right_corner : SURFACE_GLYPH_BOX_HORIZONTAL;
        };
    };
    draw_row(space, 0, top, width, 0,
             border(SURFACE_GLYPH_BOX_TOP_LEFT, SURFACE_GLYPH_BOX_TOP_RIGHT));
    draw_row(space, 0, 0, width, 0,
             border(SURFACE_GLYPH_BOX_BOTTOM_LEFT, SURFACE_GLYPH_BOX_BOTTOM_RIGHT));
    for (int32_t y = 1; y < top; ++y) {
        draw_glyph(space, 0, y, SURFACE_GLYPH_BOX_VERTICAL, COLOR_BLACK, COLOR_WINDOW_BACKGROUND,
                   0);
        draw_glyph(space, right, y, SURFACE_GLYPH_BOX_VERTICAL, COLOR_BLACK,
                   COLOR_WINDOW_BACKGROUND, 0);
    }
}

void paint_page(WindowHandle window, const HelpViewerRecord& r) {
    WindowRectangle area;
    const PresentationSpace space = begin_paint(window, 0, &area);
    fill_rectangle(space, &area, COLOR_WINDOW_BACKGROUND);
    const int32_t width = area.right;
    const int32_t height = area.top;
    draw_box(space, width, height);
    // The title sits in the middle of the top border, a space either side,
    // highlighted; a long title is cut inside the corners.
    if (r.title[0] != '\0' && width > 4 && height >= 1) {
        char framed[HELP_VIEWER_TEXT_SIZE + 2] = {};
        framed[0] = ' ';
        std::strcat(framed, r.title);
        std::strcat(framed, " ");
        const int32_t room = width - 2;
        const int32_t length = std::min<int32_t>(static_cast<int32_t>(std::strlen(framed)), room);
        draw_cells(space, (width - length) / 2, height - 1, framed, length, CELL_REVERSE);
    }
    if (height > 2) {
        if (r.has_above) {
            draw_cells(space, 1, height - 2, r.text_above, width - 2, 0);
        }
        if (r.has_below && height > 3) {
            draw_cells(space, 1, 1, r.text_below, width - 2, 0);
        }
    }
    end_paint(space);
}

MessageResult create_record(WindowHandle window, const HelpViewerPage* page) {
    for (uint32_t i = 0; i < HELP_VIEWER_LIMIT; ++i) {
        HelpViewerRecord& r = g_records[i];
        if (r.used) {
            continue;
        }
        r = HelpViewerRecord{};
        r.used = true;
        r.viewer = window;
        if (page != nullptr) {
            copy_text(r.title, page->title);
            copy_text(r.text_above, page->text_above);
            copy_text(r.text_below, page->text_below);
            r.has_above = page->text_above != nullptr;
            r.has_below = page->text_below != nullptr;
        }
        store_reserved_word(find_window(window), 0, i + 1);
        return 0;
    }
    return 1;  // no record free: the creation fails
}

}  // namespace

MessageResult help_viewer_window_procedure(WindowHandle window, uint32_t message,
                                           MessageParam param1, MessageParam param2) {
    const uint32_t number = message & 0xFFFFu;
    if (number == WN_CREATE) {
        return create_record(window, reinterpret_cast<const HelpViewerPage*>(param1));
    }
    HelpViewerRecord* r = record_of(window);
    if (r == nullptr) {
        return default_window_procedure(window, message, param1, param2);
    }
    switch (number) {
        case WN_DESTROY: *r = HelpViewerRecord{}; return 0;
        case WN_PAINT: paint_page(window, *r); return 0;
        case HV_SET_OBJECT_COMM_WINDOW:
            return set_comm_window(*r, static_cast<WindowHandle>(param1));
        case HV_QUERY:
            // The help viewer answers what it knows; it asks nobody above it.
            if (((param1 >> 16) & 0xFFFFu) == HV_QUERY_OBJECT_COMM_WINDOW) {
                prune(*r);
                return r->current;
            }
            return 0;
        default: return default_window_procedure(window, message, param1, param2);
    }
}

void reset_help_viewer_windows() {
    for (HelpViewerRecord& r : g_records) {
        r = HelpViewerRecord{};
    }
}

}  // namespace platform

extern "C" {

PLATFORM_API WindowHandle errtxt_create_help_viewer_window(WindowHandle parent, int32_t x,
                                                           int32_t y, int32_t width, int32_t height,
                                                           const HelpViewerPage* page) {
    platform::ensure_window_system_started();
    platform::WindowRequest request;
    request.window_class = platform::find_window_class(HELP_VIEWER_CLASS);
    request.text = page != nullptr ? page->title : nullptr;
    request.style = WN_STYLE_VISIBLE;
    request.x = x;
    request.y = y;
    request.width = width;
    request.height = height;
    platform::Window* w = platform::make_window(platform::find_window(parent), request);
    if (w == nullptr) {
        return WINDOW_NONE;
    }
    return platform::finish_creation(w->handle, reinterpret_cast<MessageParam>(page), 0);
}

PLATFORM_API uint32_t errtxt_help_viewer_query_viewport(WindowHandle viewer, WindowRectangle* out) {
    const platform::HelpViewerRecord* r = platform::record_of(viewer);
    const platform::Window* w = platform::find_window(viewer);
    if (r == nullptr || w == nullptr || out == nullptr) {
        return 0;
    }
    // Inside the border, between the page texts.
    const int32_t left = std::min<int32_t>(1, w->width);
    const int32_t right = std::max<int32_t>(left, w->width - 1);
    const int32_t bottom = std::min<int32_t>(1 + (r->has_below ? 1 : 0), w->height);
    const int32_t top = std::max<int32_t>(bottom, w->height - 1 - (r->has_above ? 1 : 0));
    *out = WindowRectangle{left, bottom, right, top};
    return 1;
}

PLATFORM_API WindowHandle errtxt_help_viewer_query_comm_window(WindowHandle viewer) {
    platform::HelpViewerRecord* r = platform::record_of(viewer);
    if (r == nullptr) {
        return WINDOW_NONE;
    }
    platform::prune(*r);
    return r->current;
}

}  // extern "C"
