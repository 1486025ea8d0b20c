/* What the window system's tests share: a recording window procedure whose
 * windows are named by class and id ("win1", "client"), actions that tests
 * attach to a window's message, a trace recorder, and a text picture of the
 * surface. */
#ifndef ERRTXT_PLATFORM_WINDOW_TEST_SUPPORT_H
#define ERRTXT_PLATFORM_WINDOW_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/help_viewer.h"
#include "platform/message_names.h"
#include "platform/test_controls.h"
#include "platform/window_class.h"
#include "platform/window_host.h"
#include "platform/window_system.h"

namespace window_test {

/* A message by its low 16 bits, as the window system reads it: its name,
 * WN_USER+n for a class's own messages, else the number in hex. */
inline std::string message_name(uint32_t message) {
    const uint32_t number = message & 0xFFFFu;
    if (const char* name = window_message_name(number)) {
        return name;
    }
    if (number >= WN_USER) {
        return "WN_USER+" + std::to_string(number - WN_USER);
    }
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", number);
    return text;
}

/* A window's name for the records: its class and its id when not 0. */
inline std::string window_name(WindowHandle window) {
    if (window == WINDOW_NONE) {
        return "none";
    }
    if (window == WINDOW_DESKTOP) {
        return "desktop";
    }
    const char* name = query_window_class(window);
    if (name == nullptr) {
        char text[16];
        std::snprintf(text, sizeof text, "#%X", window);
        return text;
    }
    const uintptr_t value = reinterpret_cast<uintptr_t>(name);
    if (value >= 0xFFFF0000u && value <= 0xFFFFFFFFu) {
        if (name == ED_CLASS) return "editor";
        if (name == FRAME_CLASS) return "frame";
        if (name == HELP_VIEWER_CLASS) return "viewer";
        if (name == MESSAGE_BOX_CLASS) return "box";
        return "system";
    }
    const uint32_t id = query_window_id(window);
    std::string text = name;
    return id != 0 ? text.append(std::to_string(id)) : text;
}

using Action = std::function<MessageResult(WindowHandle, MessageParam, MessageParam)>;

/* Records what reaches windows of the recording classes, as "name MESSAGE"
 * (and " p1 p2" for messages whose parameters matter), and runs the action
 * attached to the window's name and message; without one, default
 * processing. */
class Recorder {
public:
    static Recorder& get() {
        static Recorder recorder;
        return recorder;
    }

    void clear() {
        events_.clear();
        actions_.clear();
    }

    void on(const std::string& window, uint32_t message, Action action) {
        actions_[{window, message}] = std::move(action);
    }

    const std::vector<std::string>& events() const { return events_; }
    void forget_events() { events_.clear(); }

    MessageResult receive(WindowHandle window, uint32_t message, MessageParam param1,
                          MessageParam param2) {
        const std::string name = window_name(window);
        // Built by appending: a chain of operator+ on temporaries makes
        // GCC 12 at -O2 and up report a false -Wrestrict.
        std::string event = name;
        event.append(" ").append(message_name(message));
        const uint32_t number = message & 0xFFFFu;
        if (number == WN_SIZE || number == WN_SETFOCUS || number >= WN_USER ||
            number == HV_UPDATE_OBJECT_COMM_CHAIN) {
            event.append(" ").append(parameter(number, param1, true));
            event.append(" ").append(parameter(number, param2, false));
        }
        events_.push_back(event);
        const auto found = actions_.find({name, number});
        if (found != actions_.end()) {
            return found->second(window, param1, param2);
        }
        return default_window_procedure(window, message, param1, param2);
    }

private:
    static std::string parameter(uint32_t number, MessageParam value, bool first) {
        if (number == WN_SIZE) {
            std::string size = std::to_string(value & 0xFFFFu);
            return size.append("x").append(std::to_string((value >> 16) & 0xFFFFu));
        }
        if (number == WN_SETFOCUS && !first) {
            return window_name(static_cast<WindowHandle>(value));
        }
        if (number == HV_UPDATE_OBJECT_COMM_CHAIN) {
            return window_name(static_cast<WindowHandle>(value));
        }
        return std::to_string(value);
    }

    std::vector<std::string> events_;
    std::map<std::pair<std::string, uint32_t>, Action> actions_;
};

inline MessageResult recording_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                                         MessageParam param2) {
    return Recorder::get().receive(window, message, param1, param2);
}

/* Records trace events as text: "SENT BEGIN 0 win1 WN_USER+1" and so on. */
class TraceLog {
public:
    TraceLog() { set_trace_hook(&TraceLog::hook, this); }
    ~TraceLog() { set_trace_hook(nullptr, nullptr); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    std::vector<TraceEvent> events;

    /* Texts of the events of messages from WN_USER up (so that painting and
     * the like stay out of the comparison), sequences counted from 1 at the
     * first event logged. */
    std::vector<std::string> user_lines() const {
        std::vector<std::string> lines;
        const uint64_t first = events.empty() ? 0 : events.front().sequence - 1;
        for (const TraceEvent& e : events) {
            if ((e.message & 0xFFFFu) < WN_USER) {
                continue;
            }
            static const char* const kinds[] = {"?", "SENT", "POSTED", "DISPATCHED"};
            std::string line = kinds[e.kind <= 3 ? e.kind : 0];
            line.append(e.phase == TRACE_BEGIN ? " BEGIN " : " END ");
            line.append(std::to_string(e.depth)).append(" #");
            line.append(std::to_string(e.sequence - first)).append(" ");
            line.append(message_name(e.message));
            if (e.phase == TRACE_END) {
                line.append(" = ").append(std::to_string(e.result));
                line.append(e.delivered ? "" : " undelivered");
            }
            lines.push_back(line);
        }
        return lines;
    }

private:
    static void hook(void* context, const TraceEvent* event) {
        static_cast<TraceLog*>(context)->events.push_back(*event);
    }
};

/* The surface as text, one string per row from the top: bytes as
 * themselves, box glyphs as + - |, other glyphs as #. */
inline std::vector<std::string> surface_rows() {
    uint32_t columns = 0;
    uint32_t rows = 0;
    const SurfaceCell* cells = query_surface(&columns, &rows);
    std::vector<std::string> picture;
    for (uint32_t row = 0; row < rows; ++row) {
        std::string line;
        for (uint32_t column = 0; column < columns; ++column) {
            const uint32_t glyph = cells[row * columns + column].glyph;
            char shown = '#';
            if (glyph >= 0x20 && glyph < 0x7F) {
                shown = static_cast<char>(glyph);
            } else if (glyph == SURFACE_GLYPH_BOX_HORIZONTAL) {
                shown = '-';
            } else if (glyph == SURFACE_GLYPH_BOX_VERTICAL) {
                shown = '|';
            } else if (glyph >= SURFACE_GLYPH_BOX_TOP_LEFT &&
                       glyph <= SURFACE_GLYPH_BOX_BOTTOM_RIGHT) {
                shown = '+';
            }
            line += shown;
        }
        picture.push_back(line);
    }
    return picture;
}

inline const SurfaceCell& surface_cell(uint32_t column, uint32_t row) {
    uint32_t columns = 0;
    const SurfaceCell* cells = query_surface(&columns, nullptr);
    return cells[row * columns + column];
}

/* Each test starts from a fresh window system with the recording classes
 * "win" and "client" (8 reserved bytes each). */
class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_reset();
        Recorder::get().clear();
        ASSERT_NE(register_window_class(0, "win", recording_procedure, 0, 8), 0u);
        ASSERT_NE(register_window_class(0, "client", recording_procedure, 0, 8), 0u);
    }

    void TearDown() override {
        platform_reset();
        Recorder::get().clear();
    }

    static WindowHandle make(WindowHandle parent, uint32_t id, int32_t x = 0, int32_t y = 0,
                             int32_t width = 10, int32_t height = 5,
                             uint32_t style = WN_STYLE_VISIBLE) {
        return create_child_window(parent, "win", nullptr, style, x, y, width, height, parent,
                                   WINDOW_TOP, id, nullptr, nullptr);
    }

    static Recorder& recorder() { return Recorder::get(); }
    static const std::vector<std::string>& events() { return Recorder::get().events(); }
};

}  // namespace window_test

#endif
