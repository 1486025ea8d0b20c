// The help viewer host: loads the error text module through the platform's
// loader, keeps a help viewer window on the desktop, and for each key gives
// the module a viewport, the way a help viewer does for a page:
//
//   ZORMain(ViewportInfo, key) -> place and show the frame at the viewport ->
//   give it the focus -> run the message loop until idle -> (read the edit
//   control, send it keys, follow resizes) -> WN_CLOSE to the frame.
//
// One host per process: the window system and the module are one instance
// per process. Everything runs on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/display.h"
#include "platform/help_viewer.h"
#include "platform/module_loader.h"
#include "platform/window_host.h"
#include "state/module_interface.h"

struct ViewportSize {
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
};

inline constexpr ViewportSize DEFAULT_VIEWPORT_SIZE{76, 16};
inline constexpr std::uint32_t MIN_VIEWPORT_COLUMNS = 10;
inline constexpr std::uint32_t MAX_VIEWPORT_COLUMNS = 500;
inline constexpr std::uint32_t MIN_VIEWPORT_ROWS = 3;
inline constexpr std::uint32_t MAX_VIEWPORT_ROWS = 200;

// The value the host passes as the anchor handle of ViewportInfo.
inline constexpr std::uint32_t HOST_ANCHOR = 1;

// The page the help viewer window shows around the viewport.
inline constexpr char HOST_PAGE_TITLE[] = "Error Text Retrieval";
inline constexpr char HOST_PAGE_TEXT_ABOVE[] = "The error text for this page:";
inline constexpr char HOST_PAGE_TEXT_BELOW[] = "Arrows, PgUp/PgDn, Home/End scroll; q closes";

enum class ViewportOutcome {
    SHOWN,      // ZORMain answered 0 and the edit control got the entry
    NOT_FOUND,  // ZORMain answered 0, but the module imported nothing: no such key
    REFUSED,    // ZORMain answered a non-zero status
};

struct ViewportResult {
    ViewportOutcome outcome = ViewportOutcome::REFUSED;
    std::uint32_t status = 0;  // ZORMain's answer
};

// "no entry for key '999' in ./ERROR.TXT": the file the module's last
// search found, a bare name as the relative path it is; the bytes as they
// are, for the caller to escape.
class ViewportHost;
std::string not_found_sentence(const std::string& key, const ViewportHost& host);

// What a ZORMain status means, for `errtxt: KEY: ...` lines.
std::string describe_zor_main_status(std::uint32_t status);

// Sees every message the window system reports (after the host has looked at it).
using TraceListener = std::function<void(const TraceEvent&)>;
// Hears the host's own steps between messages: "ZORMain \"KEY\"" before the
// call and "ZORMain -> STATUS" after it.
using NoteListener = std::function<void(const std::string&)>;
// Sees every call into the platform that the call hook reports.
using CallListener = std::function<void(const CallEvent&)>;

class ViewportHost {
public:
    ViewportHost();
    // Closes an open viewport, destroys the help viewer window, frees the
    // module and removes the host's trace hook.
    ~ViewportHost();
    ViewportHost(const ViewportHost&) = delete;
    ViewportHost& operator=(const ViewportHost&) = delete;

    // Loads the module and finds ZORMain by its ordinal: errtxt, or the
    // module `module` names, searched in the module path by its name, or
    // loaded from the file when it holds a '/'. On failure answers false
    // and sets `message` to one line saying why.
    bool load(std::string& message);
    bool load(const std::string& module, std::string& message);

    // The path search answers `path` for the module's ERROR.TXT from now on,
    // wherever the search would have looked.
    void answer_error_file_with(const std::string& path);

    // The path the module's last successful search found ("" when none).
    std::string found_file() const;

    // Lays out the surface for a viewport of exactly `viewport` cells: the
    // surface is the help viewer window, which is the viewport plus its
    // border and page text.
    void fit_surface_to_viewport(ViewportSize viewport);

    // The surface takes `surface` (the terminal's size), the help viewer
    // window fills it, and the viewport takes the room inside, no more than
    // `cap` when given. An open viewport's frame follows (its client gets
    // WN_SIZE), and the loop runs until idle.
    void fit_viewport_to_surface(DisplaySize surface, std::optional<ViewportSize> cap);

    // The encoding the viewports' text is drawn with: made the display
    // encoding before each ZORMain and told to the note listener as
    // "encoding NAME"; under auto the edit control chooses on each text it
    // imports (text/auto_encoding.h, editor_encoding). "auto" until set;
    // `name` must be one choose_encoding accepted.
    void set_encoding(std::string name) { encoding_ = std::move(name); }
    const std::string& encoding() const { return encoding_; }

    // The smallest surface that holds the help window around the smallest
    // viewport (MIN_VIEWPORT_COLUMNS by MIN_VIEWPORT_ROWS).
    DisplaySize smallest_surface() const {
        return {MIN_VIEWPORT_COLUMNS + margin_columns_, MIN_VIEWPORT_ROWS + margin_rows_};
    }

    // Gives the module a viewport for `key`. A viewport still open is closed
    // first. Needs load() and one of the fit_ calls before.
    ViewportResult open_viewport(const std::string& key);

    // Sends WN_CLOSE to the open viewport's frame (the frame hands it to its
    // client, which destroys the frame) and runs the loop until idle.
    void close_viewport();

    bool viewport_open() const;

    // WN_KEY with `virtual_key` to the window that has the focus (the edit
    // control when none has it), then the loop until idle.
    void send_key(std::uint32_t virtual_key);

    // A mouse message (WN_BUTTON_DOWN, WN_MOUSE_MOVE, WN_BUTTON_UP,
    // WN_WHEEL) at the surface cell `column`, `row` (row 0 at the top) to
    // the window there, as send_mouse routes it, then the loop until idle.
    void send_mouse(std::uint32_t message, std::int32_t column, std::int32_t row,
                    MessageParam flags);

    // The open viewport's edit control: its bytes exactly as imported, and
    // its lines without their line ends (a trailing empty remainder after the
    // last line end is not a line).
    std::string editor_text() const;
    std::vector<std::string> editor_lines() const;

    // Where the edit control stands: its first line and column shown, the
    // rows of text it shows, and its lines.
    struct EditorView {
        std::uint32_t top_line = 0;
        std::uint32_t rows = 0;
        std::uint32_t lines = 0;
        std::uint32_t first_column = 0;
    };
    EditorView editor_view() const;

    // The byte offset where line `index` begins (the text's length past the
    // last line).
    std::uint32_t editor_line_offset(std::uint32_t index) const;

    // The edit control's ED_FIND: the offset of the match, if any.
    std::optional<std::uint32_t> find_in_editor(const std::string& pattern, std::uint32_t from,
                                                bool backward) const;

    // The edit control's ED_SET_SELECTION, then the loop until idle.
    void select_in_editor(std::uint32_t first, std::uint32_t end);

    // The selection's first byte, when something is selected.
    std::optional<std::uint32_t> editor_selection() const;

    // The edit control's ED_SET_HIGHLIGHTS (none: an empty list), then the
    // loop until idle.
    void highlight_in_editor(const std::vector<EditRange>& ranges);

    // The encoding the edit control draws its text in ("UTF-8" when there
    // is none), for decoding its bytes as the reader sees them.
    std::string editor_encoding() const;

    // Runs the message loop until idle (painting included).
    void run_until_idle();

    // What a window is, for the trace: "desktop", "help viewer", "frame",
    // "CLASS_ZOR client", "edit control", or its class.
    std::string describe_window(WindowHandle window) const;

    void set_trace_listener(TraceListener listener) { listener_ = std::move(listener); }
    void set_note_listener(NoteListener listener) { note_listener_ = std::move(listener); }
    void set_call_listener(CallListener listener);

    WindowHandle help_window() const { return help_window_; }
    WindowHandle frame() const { return frame_; }
    WindowHandle editor() const { return editor_; }
    ViewportSize viewport_size() const { return viewport_size_; }

private:
    static void trace_hook(void* context, const TraceEvent* event);
    static void call_hook(void* context, const CallEvent* event);
    void ensure_help_window(std::uint32_t width, std::uint32_t height);
    void lay_out(std::uint32_t surface_columns, std::uint32_t surface_rows, ViewportSize viewport);
    void place_frame();
    WindowHandle find_editor() const;

    ModuleHandle module_ = 0;
    ZORMainProcedure zor_main_ = nullptr;
    WindowHandle help_window_ = WINDOW_NONE;
    WindowHandle frame_ = WINDOW_NONE;
    WindowHandle editor_ = WINDOW_NONE;
    std::uint32_t margin_columns_ = 0;  // help window width minus viewport width
    std::uint32_t margin_rows_ = 0;
    WindowRectangle viewport_{};  // in the help window's coordinates
    ViewportSize viewport_size_{};
    std::uint32_t imports_seen_ = 0;
    std::string encoding_ = "auto";
    TraceListener listener_;
    NoteListener note_listener_;
    CallListener call_listener_;
};
