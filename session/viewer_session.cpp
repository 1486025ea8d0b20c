#include "session/viewer_session.h"

#include <algorithm>
#include <vector>

#include "host/screen_renderer.h"
#include "outcome/exit_status.h"
#include "session/key_bindings.h"
#include "text/utf8_encoder.h"

namespace {

constexpr char32_t control(char letter) { return static_cast<char32_t>(letter & 0x1F); }

// Lines (and columns, sideways) the mouse wheel moves at a notch.
constexpr std::uint32_t WHEEL_LINES = 3;

// A count stops growing here: more lines than any entry has.
constexpr std::uint32_t MAX_COUNT = 1000000;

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

bool is_pattern_character(char32_t c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

ViewerSession::ViewerSession(ViewportHost& host, Display& display, EventSource& events,
                             std::optional<ViewportSize> cap, NotFoundSentence not_found)
    : host_(host), display_(display), events_(events), cap_(cap), not_found_(std::move(not_found)) {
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
        const ViewerEvent event = session->events_.next_event();
        if (closes_message_box(event)) return MESSAGE_BOX_ANSWER_OK;
        const ViewerAction action = viewer_action(event);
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

void ViewerSession::go_to_percent(std::uint32_t percent) {
    // As in less: the line that far into the text comes to the top.
    const std::uint32_t lines = host_.editor_view().lines;
    const auto line = static_cast<std::uint32_t>(static_cast<std::uint64_t>(lines) *
                                                 std::min<std::uint32_t>(percent, 100) / 100);
    go_to_line(std::max<std::uint32_t>(line, 1));
}

void ViewerSession::move_half_page(ViewerAction action, std::optional<std::uint32_t> count) {
    // A count becomes the size of d and u from now on, as in less.
    if (count) half_page_ = *count;
    const std::uint32_t rows = host_.editor_view().rows;
    send_keys(action == ViewerAction::HALF_PAGE_UP ? VIRTUAL_KEY_UP : VIRTUAL_KEY_DOWN,
              half_page_ > 0 ? half_page_ : std::max<std::uint32_t>(rows / 2, 1));
}

std::optional<std::u32string> ViewerSession::read_pattern(char lead) {
    std::u32string pattern;
    for (;;) {
        note_ = BottomLine{std::string(1, lead) + text::to_utf8(pattern), false, true};
        show_surface();
        const ViewerEvent event = events_.next_event();
        if (event.is_key(ViewerKey::ENTER)) return pattern;
        if (event.is_key(ViewerKey::ESCAPE) || event.is_character(control('C')) ||
            event.kind == ViewerEvent::Kind::END)
            return std::nullopt;
        if (event.is_key(ViewerKey::BACKSPACE)) {
            // As in less, erasing past the start gives up the search.
            if (pattern.empty()) return std::nullopt;
            pattern.pop_back();
        } else if (event.is_character(control('U'))) {
            pattern.clear();
        } else if (event.kind == ViewerEvent::Kind::RESIZE) {
            follow_display_size();
        } else if (event.kind == ViewerEvent::Kind::CHARACTER &&
                   is_pattern_character(event.character)) {
            pattern += event.character;
        } else {
            display_.bell();
        }
    }
}

void ViewerSession::start_search(bool backward) {
    const std::optional<std::u32string> typed = read_pattern(backward ? '?' : '/');
    note_.reset();
    if (!typed) return;
    // An empty pattern searches again with the last one, this way.
    const bool again = typed->empty();
    if (!again) pattern_ = text::to_utf8(*typed);
    pattern_backward_ = backward;
    search(backward, again);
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
        const ViewerEvent event = events_.next_event();
        if (event.kind == ViewerEvent::Kind::RESIZE) {
            follow_display_size();
            continue;
        }
        return;
    }
}

std::optional<int> ViewerSession::open(const std::string& key, std::string& message) {
    key_ = key;
    follow_display_size();
    show_surface();
    const ViewportResult result = host_.open_viewport(key);
    outcome_ = result.outcome;
    if (result.outcome == ViewportOutcome::REFUSED) {
        message = key + ": ZORMain answered " + std::to_string(result.status) + ": " +
                  describe_zor_main_status(result.status);
        return EXIT_USAGE_OR_FAILURE;
    }
    if (result.outcome == ViewportOutcome::NOT_FOUND)
        not_found_line_ = not_found_ ? not_found_(key, host_) : "no entry for key " + key;
    show_surface();
    return std::nullopt;
}

bool ViewerSession::handle(const ViewerEvent& event) {
    if (const int digit = count_digit(event); digit >= 0) {
        count_ =
            std::min<std::uint32_t>(count_ * 10 + static_cast<std::uint32_t>(digit), MAX_COUNT);
        counting_ = true;
        return true;
    }
    const std::optional<std::uint32_t> count =
        counting_ ? std::optional<std::uint32_t>(count_) : std::nullopt;
    count_ = 0;
    counting_ = false;
    note_.reset();
    const ViewerAction action = viewer_action(event);
    if (action == ViewerAction::CLOSE) return false;
    if (action == ViewerAction::REDRAW) {
        display_.redraw();
        return true;
    }
    perform(action, count);
    show_surface();
    return true;
}

void ViewerSession::perform(ViewerAction action, std::optional<std::uint32_t> count) {
    // A count of 0 moves as a count of 1 does.
    const std::uint32_t times = count ? std::max<std::uint32_t>(*count, 1) : 1;
    switch (action) {
        case ViewerAction::RESIZE: follow_display_size(); break;
        case ViewerAction::LINE_UP:
        case ViewerAction::LINE_DOWN:
        case ViewerAction::COLUMN_LEFT:
        case ViewerAction::COLUMN_RIGHT: send_keys(virtual_key_for(action), times); break;
        case ViewerAction::PAGE_UP:
        case ViewerAction::PAGE_DOWN:
            // As in less, a count moves that many lines instead of a page.
            if (count)
                send_keys(action == ViewerAction::PAGE_UP ? VIRTUAL_KEY_UP : VIRTUAL_KEY_DOWN,
                          times);
            else
                host_.send_key(virtual_key_for(action));
            break;
        case ViewerAction::TOP:
        case ViewerAction::BOTTOM:
            if (count)
                go_to_line(times);
            else
                host_.send_key(virtual_key_for(action));
            break;
        case ViewerAction::HALF_PAGE_UP:
        case ViewerAction::HALF_PAGE_DOWN: move_half_page(action, count); break;
        case ViewerAction::PERCENT: go_to_percent(count.value_or(0)); break;
        case ViewerAction::WHEEL_UP: send_keys(VIRTUAL_KEY_UP, WHEEL_LINES); break;
        case ViewerAction::WHEEL_DOWN: send_keys(VIRTUAL_KEY_DOWN, WHEEL_LINES); break;
        case ViewerAction::WHEEL_LEFT: send_keys(VIRTUAL_KEY_LEFT, WHEEL_LINES); break;
        case ViewerAction::WHEEL_RIGHT: send_keys(VIRTUAL_KEY_RIGHT, WHEEL_LINES); break;
        case ViewerAction::SEARCH_FORWARD: start_search(false); break;
        case ViewerAction::SEARCH_BACKWARD: start_search(true); break;
        case ViewerAction::NEXT_MATCH:
        case ViewerAction::PREVIOUS_MATCH:
            for (std::uint32_t i = 0; i < times && !note_; ++i)
                search(pattern_backward_ != (action == ViewerAction::PREVIOUS_MATCH), true);
            break;
        case ViewerAction::POSITION: note_ = full_position_line(); break;
        case ViewerAction::OPTION: display_.bell(); break;
        case ViewerAction::HELP: show_help(); break;
        case ViewerAction::CLOSE:
        case ViewerAction::REDRAW:
        case ViewerAction::IGNORED: break;
        case ViewerAction::UNKNOWN: display_.bell(); break;
    }
}

BottomLine ViewerSession::full_position_line() const { return position_line(); }

int ViewerSession::close() {
    host_.close_viewport();
    return outcome_ == ViewportOutcome::SHOWN ? EXIT_SHOWN : EXIT_NOT_FOUND;
}

int ViewerSession::run(const std::string& key, std::string& message) {
    if (const std::optional<int> refused = open(key, message)) return *refused;
    while (handle(events_.next_event())) {
    }
    return close();
}
