#include "terminal/viewer_session.h"

#include <algorithm>
#include <vector>

#include "host/screen_renderer.h"
#include "outcome/exit_status.h"
#include "terminal/key_bindings.h"

// After the platform's headers: both name colours COLOR_BLACK and
// COLOR_WHITE; only the terminal library's key codes are used here.
#include <curses.h>

namespace {

constexpr int ESCAPE = 27;
constexpr int control(char letter) { return letter & 0x1F; }

// Lines the mouse wheel moves at a turn.
constexpr std::uint32_t WHEEL_LINES = 3;

const char* const HELP_LINES[] = {
    "errtxt view: keys, as in less",
    "",
    "  j  e  Down  Enter  Ctrl-N  Ctrl-E   one line down    (N j: N lines)",
    "  k  y  Up  Ctrl-P  Ctrl-Y            one line up      (N k: N lines)",
    "  f  Space  PgDn  Ctrl-F  Ctrl-V      one page down",
    "  b  PgUp  Ctrl-B                     one page up",
    "  d  Ctrl-D                           half a page down (N d: N lines from now on)",
    "  u  Ctrl-U                           half a page up",
    "  g  <  Home                          the first line   (N g: line N)",
    "  G  >  End                           the last page    (N G: line N)",
    "  Left  Right                         one column sideways",
    "  mouse wheel                         three lines",
    "  /pattern  ?pattern                  search forward, backward (plain text)",
    "  /  ?  then Enter                    search again with the last pattern",
    "  n  N                                the next match, the one before",
    "  Ctrl-L  Ctrl-R  r                   draw the screen again",
    "  h  H                                this help",
    "  q  Q  Esc  Ctrl-C                   close",
    "",
    "While typing a pattern: Backspace, Ctrl-U erases it, Esc cancels.",
    "",
    "Press any key to close this help.",
};

// A picture of text lines on a blank display.
ScreenPicture text_picture(DisplaySize size, const std::vector<std::string>& lines) {
    ScreenPicture picture;
    picture.columns = size.columns;
    picture.rows = size.rows;
    picture.cells.assign(static_cast<std::size_t>(size.columns) * size.rows, PicturedCell{});
    for (PicturedCell& cell : picture.cells) {
        cell.foreground = -1;
        cell.background = -2;
    }
    for (std::uint32_t row = 0; row < size.rows && row < lines.size(); ++row)
        for (std::uint32_t column = 0; column < size.columns && column < lines[row].size();
             ++column) {
            // The help is ASCII: one character per cell.
            const char character = lines[row][column];
            PicturedCell& cell =
                picture.cells[static_cast<std::size_t>(row) * size.columns + column];
            cell.text = std::string(1, character);
            cell.glyphs = std::u32string(1, static_cast<char32_t>(character));
        }
    return picture;
}

bool is_pattern_byte(int key) { return key >= 0x20 && key <= 0x7E; }

}  // namespace

ViewerSession::ViewerSession(ViewportHost& host, Display& display, KeySource& keys,
                             std::optional<ViewportSize> cap, NotFoundSentence not_found)
    : host_(host), display_(display), keys_(keys), cap_(cap), not_found_(std::move(not_found)) {
    const Presenter presenter{this, &ViewerSession::run_message_box, &ViewerSession::sound_tone};
    set_presenter(&presenter);
}

ViewerSession::~ViewerSession() { set_presenter(nullptr); }

std::uint32_t ViewerSession::run_message_box(void* context, WindowHandle, const char*, const char*,
                                             std::uint32_t) {
    // The platform has drawn the box on the surface; the call that showed it
    // returns only when the reader has closed it here.
    auto* session = static_cast<ViewerSession*>(context);
    session->show_surface();
    for (;;) {
        const int key = session->keys_.next_key();
        if (closes_message_box(key)) return MESSAGE_BOX_ANSWER_OK;
        const ViewerAction action = viewer_action(key);
        // The windows cannot be laid out again while the module waits in
        // the box; the display shows what fits until the box is closed.
        if (action == ViewerAction::RESIZE) session->show_surface();
        if (action == ViewerAction::REDRAW) session->display_.redraw();
    }
}

void ViewerSession::sound_tone(void* context, std::uint32_t, std::uint32_t) {
    static_cast<ViewerSession*>(context)->display_.bell();
}

BottomLine ViewerSession::position_line() const {
    if (note_) return *note_;
    BottomLine line;
    if (!not_found_line_.empty()) {
        line.text = not_found_line_;
        line.message = true;
        return line;
    }
    const ViewportHost::EditorView view = host_.editor_view();
    if (view.lines == 0) {
        line.text = "(no lines)";
        return line;
    }
    const std::uint32_t first = std::min(view.top_line + 1, view.lines);
    const std::uint32_t last =
        std::min(view.top_line + std::max<std::uint32_t>(view.rows, 1), view.lines);
    line.text = "lines " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                std::to_string(view.lines) + " " +
                std::to_string(static_cast<std::uint64_t>(last) * 100 / view.lines) + "%";
    if (last == view.lines) line.text += " (END)";
    return line;
}

void ViewerSession::show_surface() {
    display_.set_bottom_line(position_line());
    display_.show(picture_current_surface());
}

void ViewerSession::follow_display_size() { host_.fit_viewport_to_surface(display_.size(), cap_); }

void ViewerSession::send_keys(std::uint32_t virtual_key, std::uint32_t times) {
    for (std::uint32_t i = 0; i < times; ++i) host_.send_key(virtual_key);
}

void ViewerSession::go_to_line(std::uint32_t line) {
    const std::uint32_t lines = host_.editor_view().lines;
    host_.send_key(VIRTUAL_KEY_HOME);
    send_keys(VIRTUAL_KEY_DOWN, std::min(line, lines) > 0 ? std::min(line, lines) - 1 : 0);
}

std::optional<std::string> ViewerSession::read_pattern(char lead) {
    std::string pattern;
    for (;;) {
        note_ = BottomLine{std::string(1, lead) + pattern, false, true};
        show_surface();
        const int key = keys_.next_key();
        if (key == '\n' || key == '\r' || key == KEY_ENTER) return pattern;
        if (key == ESCAPE || key == control('C') || key == ERR) return std::nullopt;
        if (key == KEY_BACKSPACE || key == 127 || key == control('H')) {
            // As in less, erasing past the start gives up the search.
            if (pattern.empty()) return std::nullopt;
            pattern.pop_back();
        } else if (key == control('U')) {
            pattern.clear();
        } else if (key == KEY_RESIZE) {
            follow_display_size();
        } else if (is_pattern_byte(key)) {
            pattern += static_cast<char>(key);
        } else {
            display_.bell();
        }
    }
}

void ViewerSession::search(bool backward, bool again) {
    if (pattern_.empty()) {
        note_ = BottomLine{"No previous pattern", true, false};
        return;
    }
    // From the match shown, else from the view: forward from the second
    // line shown (the first as well at the top of the text), backward from
    // the first line shown.
    std::uint32_t from = 0;
    if (const auto selected = host_.editor_selection(); selected && again) {
        from = backward ? *selected : *selected + 1;
    } else {
        const ViewportHost::EditorView view = host_.editor_view();
        from = backward || view.top_line == 0 ? host_.editor_line_offset(view.top_line)
                                              : host_.editor_line_offset(view.top_line + 1);
    }
    const auto found = host_.find_in_editor(pattern_, from, backward);
    if (!found) {
        note_ = BottomLine{"Pattern not found", true, false};
        return;
    }
    host_.select_in_editor(*found, *found + static_cast<std::uint32_t>(pattern_.size()));
}

void ViewerSession::show_help() {
    const std::vector<std::string> lines(std::begin(HELP_LINES), std::end(HELP_LINES));
    for (;;) {
        display_.set_bottom_line(BottomLine{"HELP -- press any key to close", true, false});
        display_.show(text_picture(display_.size(), lines));
        const int key = keys_.next_key();
        if (key == KEY_RESIZE) {
            follow_display_size();
            continue;
        }
        return;
    }
}

int ViewerSession::run(const std::string& key, std::string& message) {
    follow_display_size();
    show_surface();
    const ViewportResult result = host_.open_viewport(key);
    if (result.outcome == ViewportOutcome::REFUSED) {
        message = key + ": ZORMain answered " + std::to_string(result.status) + ": " +
                  describe_zor_main_status(result.status);
        return EXIT_USAGE_OR_FAILURE;
    }
    if (result.outcome == ViewportOutcome::NOT_FOUND)
        not_found_line_ = not_found_ ? not_found_(key, host_) : "no entry for key " + key;
    show_surface();
    std::uint32_t count = 0;  // digits typed before a command; 0 none
    for (;;) {
        const int next = keys_.next_key();
        if (is_count_digit(next)) {
            count = std::min<std::uint32_t>(count * 10 + static_cast<std::uint32_t>(next - '0'),
                                            1000000);
            continue;
        }
        const std::uint32_t times = count > 0 ? count : 1;
        const bool counted = count > 0;
        count = 0;
        note_.reset();
        const ViewerAction action = viewer_action(next);
        const ViewportHost::EditorView view = host_.editor_view();
        switch (action) {
            case ViewerAction::CLOSE:
                host_.close_viewport();
                return result.outcome == ViewportOutcome::SHOWN ? EXIT_SHOWN : EXIT_NOT_FOUND;
            case ViewerAction::REDRAW: display_.redraw(); continue;
            case ViewerAction::RESIZE: follow_display_size(); break;
            case ViewerAction::LINE_UP:
            case ViewerAction::LINE_DOWN:
            case ViewerAction::COLUMN_LEFT:
            case ViewerAction::COLUMN_RIGHT: send_keys(virtual_key_for(action), times); break;
            case ViewerAction::PAGE_UP:
            case ViewerAction::PAGE_DOWN:
                // As in less, a count moves that many lines instead of a page.
                if (counted)
                    send_keys(action == ViewerAction::PAGE_UP ? VIRTUAL_KEY_UP : VIRTUAL_KEY_DOWN,
                              times);
                else
                    host_.send_key(virtual_key_for(action));
                break;
            case ViewerAction::TOP:
            case ViewerAction::BOTTOM:
                if (counted)
                    go_to_line(times);
                else
                    host_.send_key(virtual_key_for(action));
                break;
            case ViewerAction::HALF_PAGE_UP:
            case ViewerAction::HALF_PAGE_DOWN:
                // A count becomes the size of d and u from now on, as in less.
                if (counted) half_page_ = times;
                send_keys(action == ViewerAction::HALF_PAGE_UP ? VIRTUAL_KEY_UP : VIRTUAL_KEY_DOWN,
                          half_page_ > 0 ? half_page_ : std::max<std::uint32_t>(view.rows / 2, 1));
                break;
            case ViewerAction::WHEEL_UP: send_keys(VIRTUAL_KEY_UP, WHEEL_LINES); break;
            case ViewerAction::WHEEL_DOWN: send_keys(VIRTUAL_KEY_DOWN, WHEEL_LINES); break;
            case ViewerAction::SEARCH_FORWARD:
            case ViewerAction::SEARCH_BACKWARD: {
                const bool backward = action == ViewerAction::SEARCH_BACKWARD;
                const std::optional<std::string> typed = read_pattern(backward ? '?' : '/');
                note_.reset();
                if (!typed) break;
                // An empty pattern searches again with the last one, this way.
                const bool again = typed->empty();
                if (!again) pattern_ = *typed;
                pattern_backward_ = backward;
                search(backward, again);
                break;
            }
            case ViewerAction::NEXT_MATCH:
            case ViewerAction::PREVIOUS_MATCH:
                for (std::uint32_t i = 0; i < times && !note_; ++i)
                    search(pattern_backward_ != (action == ViewerAction::PREVIOUS_MATCH), true);
                break;
            case ViewerAction::HELP: show_help(); break;
            case ViewerAction::IGNORED: break;
            case ViewerAction::UNKNOWN: display_.bell(); break;
        }
        show_surface();
    }
}
