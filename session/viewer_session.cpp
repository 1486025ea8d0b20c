#include "session/viewer_session.h"

#include <algorithm>
#include <vector>

#include "host/screen_renderer.h"
#include "outcome/exit_status.h"
#include "session/copied_text.h"
#include "session/help_screen.h"
#include "session/key_bindings.h"
#include "text/escape.h"
#include "text/utf8_encoder.h"

namespace {

constexpr char32_t control(char letter) { return static_cast<char32_t>(letter & 0x1F); }

// Lines (and columns, sideways) the mouse wheel moves at a notch.
constexpr std::uint32_t WHEEL_LINES = 3;

// A count stops growing here: more lines than any entry has.
constexpr std::uint32_t MAX_COUNT = 1000000;

// Patterns the history keeps; the oldest goes first.
constexpr std::size_t HISTORY_LIMIT = 100;

// Any character a reader can type into a pattern: no control (C0, DEL, C1).
bool is_pattern_character(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

BottomLine message(std::string text) { return BottomLine{std::move(text), true, false}; }

std::string percent_of(std::uint64_t part, std::uint64_t whole) {
    return std::to_string(whole == 0 ? 100 : part * 100 / whole) + "%";
}

// The words of a message that says the display is too small, wrapped to it,
// over all of it.
ScreenPicture too_small_picture(DisplaySize size, DisplaySize needed) {
    const std::string text = "The terminal (" + std::to_string(size.columns) + "x" +
                             std::to_string(size.rows) + ") is too small; errtxt view needs " +
                             std::to_string(needed.columns) + "x" + std::to_string(needed.rows) +
                             ". q closes.";
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > size.columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    lines.push_back(line);
    // help_picture leaves the last row to the bottom line.
    return help_picture(size, lines, 0);
}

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

std::string ViewerSession::where() const {
    // Bytes of a key or a path never steer the display.
    const std::string file = host_.found_file();
    return text::printable_text(key_) + (file.empty() ? "" : " in " + text::printable_text(file));
}

BottomLine ViewerSession::position_line() const {
    if (note_) return *note_;
    if (!not_found_line_.empty()) return message(not_found_line_);
    BottomLine line;
    const ViewportHost::EditorView view = host_.editor_view();
    if (view.lines == 0) {
        line.text = "(no lines)";
        return line;
    }
    const std::uint32_t first = std::min(view.top_line + 1, view.lines);
    const std::uint32_t last =
        std::min(view.top_line + std::max<std::uint32_t>(view.rows, 1), view.lines);
    line.text = where() + ": lines " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                std::to_string(view.lines) + " " + percent_of(last, view.lines);
    if (last == view.lines) line.text += " (END)";
    return line;
}

BottomLine ViewerSession::full_position_line() const {
    if (!not_found_line_.empty()) return message(not_found_line_);
    const ViewportHost::EditorView view = host_.editor_view();
    const auto bytes = static_cast<std::uint32_t>(host_.editor_text().size());
    if (view.lines == 0)
        return message(where() + ": no lines, " + std::to_string(bytes) + " bytes");
    const std::uint32_t first = std::min(view.top_line + 1, view.lines);
    const std::uint32_t last =
        std::min(view.top_line + std::max<std::uint32_t>(view.rows, 1), view.lines);
    // As less: the byte after the last line shown.
    const std::uint32_t byte = host_.editor_line_offset(last);
    return message(where() + ": lines " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                   std::to_string(view.lines) + ", column " +
                   std::to_string(view.first_column + 1) + ", byte " + std::to_string(byte) + "/" +
                   std::to_string(bytes) + " " + percent_of(byte, bytes));
}

bool ViewerSession::display_too_small() const {
    const DisplaySize size = display_.size();
    const DisplaySize needed = host_.smallest_surface();
    return size.columns < needed.columns || size.rows < needed.rows;
}

void ViewerSession::show_surface() {
    if (display_too_small()) {
        // The bottom line stays, so that a prompt can still be seen.
        display_.set_bottom_line(position_line());
        display_.show(too_small_picture(display_.size(), host_.smallest_surface()));
        return;
    }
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
    std::u32string typed;  // what the reader typed before going through the history
    std::size_t browsing = history_.size();  // history_.size(): not in the history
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
        } else if (event.is_key(ViewerKey::UP) && browsing > 0) {
            if (browsing == history_.size()) typed = pattern;
            pattern = history_[--browsing];
        } else if (event.is_key(ViewerKey::DOWN) && browsing < history_.size()) {
            ++browsing;
            pattern = browsing == history_.size() ? typed : history_[browsing];
        } else if (event.kind == ViewerEvent::Kind::RESIZE) {
            follow_display_size();
        } else if (event.kind == ViewerEvent::Kind::CHARACTER &&
                   is_pattern_character(event.character)) {
            pattern += event.character;
        } else if (event.kind == ViewerEvent::Kind::MOUSE) {
            // The text stays as it is while a pattern is typed.
        } else {
            display_.bell();
        }
    }
}

void ViewerSession::remember(const std::u32string& pattern) {
    history_.erase(std::remove(history_.begin(), history_.end(), pattern), history_.end());
    history_.push_back(pattern);
    if (history_.size() > HISTORY_LIMIT) history_.erase(history_.begin());
}

void ViewerSession::start_search(bool backward) {
    const std::optional<std::u32string> typed = read_pattern(backward ? '?' : '/');
    note_.reset();
    if (!typed) return;
    // An empty pattern searches again with the last one, this way.
    const bool again = typed->empty();
    if (!again) {
        pattern_ = *typed;
        remember(pattern_);
        find_matches();
    }
    pattern_backward_ = backward;
    search(backward, again);
}

void ViewerSession::find_matches() {
    if (!text_) {
        text::TextCodec codec = text::TextCodec::open("UTF-8");
        try {
            codec = text::TextCodec::open(host_.editor_encoding());
        } catch (const text::UnknownEncoding&) {
            // The control drew its text in this encoding: it is known.
        }
        text_.emplace(host_.editor_text(), codec);
    }
    matches_ = text_->find_all(pattern_, search_ignores_case(case_mode_, pattern_));
    std::vector<EditRange> ranges;
    ranges.reserve(matches_.size());
    for (const TextMatch& match : matches_) ranges.push_back({match.first, match.end});
    host_.highlight_in_editor(ranges);
}

void ViewerSession::search(bool backward, bool again) {
    if (pattern_.empty()) {
        note_ = message("No previous pattern");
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
    const int found = next_match(matches_, from, backward);
    if (found < 0) {
        note_ = message("Pattern not found");
        return;
    }
    const TextMatch& match = matches_[static_cast<std::size_t>(found)];
    host_.select_in_editor(match.first, match.end);
    mouse_selected_ = false;
}

void ViewerSession::toggle_option() {
    // As less: '-' and the option's letter toggle it; the bottom line says
    // how things stand now.
    note_ = BottomLine{"-", false, true};
    show_surface();
    const ViewerEvent event = events_.next_event();
    note_.reset();
    if (event.is_character(U'i')) {
        case_mode_ = case_mode_ == CaseMode::SMART ? CaseMode::SIGNIFICANT : CaseMode::SMART;
    } else if (event.is_character(U'I')) {
        case_mode_ = case_mode_ == CaseMode::IGNORED ? CaseMode::SIGNIFICANT : CaseMode::IGNORED;
    } else if (event.kind == ViewerEvent::Kind::CHARACTER &&
               is_pattern_character(event.character)) {
        note_ = message("There is no -" +
                        text::printable_text(text::to_utf8(std::u32string(1, event.character))) +
                        " option (-i, -I)");
        return;
    } else {
        return;  // Esc, Enter or anything else: nothing changes
    }
    switch (case_mode_) {
        case CaseMode::SIGNIFICANT: note_ = message("Case is significant in searches"); break;
        case CaseMode::SMART:
            note_ = message("Searches ignore case unless the pattern has capitals");
            break;
        case CaseMode::IGNORED: note_ = message("Searches ignore case"); break;
    }
    if (!pattern_.empty()) find_matches();
}

void ViewerSession::show_help() {
    std::uint32_t top = 0;
    for (;;) {
        const DisplaySize size = display_.size();
        const std::vector<std::string> lines = help_lines(size.columns);
        const std::uint32_t rows = size.rows > 1 ? size.rows - 1 : 1;
        const auto count = static_cast<std::uint32_t>(lines.size());
        const std::uint32_t last_top = count > rows ? count - rows : 0;
        top = std::min(top, last_top);
        const std::uint32_t shown = std::min(top + rows, count);
        display_.set_bottom_line(message("HELP lines " + std::to_string(top + 1) + "-" +
                                         std::to_string(shown) + "/" + std::to_string(count) +
                                         (shown == count ? " (END)" : "") + " -- q closes"));
        display_.show(help_picture(size, lines, top));
        const ViewerEvent event = events_.next_event();
        if (event.kind == ViewerEvent::Kind::RESIZE) {
            follow_display_size();
            continue;
        }
        // The keys that move through the text move through the help; those
        // that close the viewer, and h, close it.
        switch (viewer_action(event)) {
            case ViewerAction::LINE_DOWN:
            case ViewerAction::WHEEL_DOWN: top = std::min(top + 1, last_top); break;
            case ViewerAction::LINE_UP:
            case ViewerAction::WHEEL_UP: top = top > 0 ? top - 1 : 0; break;
            case ViewerAction::PAGE_DOWN:
            case ViewerAction::HALF_PAGE_DOWN: top = std::min(top + rows, last_top); break;
            case ViewerAction::PAGE_UP:
            case ViewerAction::HALF_PAGE_UP: top = top > rows ? top - rows : 0; break;
            case ViewerAction::TOP: top = 0; break;
            case ViewerAction::BOTTOM: top = last_top; break;
            case ViewerAction::CLOSE:
            case ViewerAction::HELP: return;
            case ViewerAction::REDRAW: display_.redraw(); break;
            case ViewerAction::IGNORED: break;  // the mouse, over the help
            default: display_.bell(); break;
        }
    }
}

std::optional<int> ViewerSession::open(const std::string& key, std::string& message_line) {
    key_ = key;
    follow_display_size();
    show_surface();
    const ViewportResult result = host_.open_viewport(key);
    outcome_ = result.outcome;
    if (result.outcome == ViewportOutcome::REFUSED) {
        message_line = key + ": ZORMain answered " + std::to_string(result.status) + ": " +
                       describe_zor_main_status(result.status);
        return EXIT_USAGE_OR_FAILURE;
    }
    if (result.outcome == ViewportOutcome::NOT_FOUND)
        not_found_line_ = not_found_ ? not_found_(key, host_) : "no entry for key " + key;
    show_surface();
    return std::nullopt;
}

void ViewerSession::pass_mouse(const MouseInput& mouse) {
    std::uint32_t message = WN_MOUSE_MOVE;
    MessageParam flags = mouse.held ? MOUSE_BUTTON_HELD : 0;
    if (mouse.action == MouseInput::Action::PRESS) {
        message = WN_BUTTON_DOWN;
        flags = std::clamp<MessageParam>(mouse.clicks, 1, 3) | (mouse.shift ? MOUSE_SHIFT : 0);
    } else if (mouse.action == MouseInput::Action::RELEASE) {
        message = WN_BUTTON_UP;
        flags = 0;
    }
    host_.send_mouse(message, mouse.column, mouse.row, flags);
    mouse_selected_ = host_.editor_selection().has_value();
}

bool ViewerSession::copies(const ViewerEvent& event) const {
    return mouse_selected_ && (event.is_character(control('C')) || event.is_character(U'y'));
}

void ViewerSession::copy_selection() {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    edit_query_selection(host_.editor(), &first, &end);
    text::TextCodec codec = text::TextCodec::open("UTF-8");
    try {
        codec = text::TextCodec::open(host_.editor_encoding());
    } catch (const text::UnknownEncoding&) {
        // The control drew its text in this encoding: it is known.
    }
    const std::string copied = copied_text(host_.editor_text(), first, end, codec);
    if (copied.empty()) return;
    const std::string refused = display_.copy_to_clipboard(copied);
    if (!refused.empty()) {
        note_ = message(refused);
        return;
    }
    // Characters, not bytes: what follows a lead byte of UTF-8.
    const auto characters = std::count_if(copied.begin(), copied.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    });
    note_ = message("Copied " + std::to_string(characters) +
                    (characters == 1 ? " character" : " characters") + " to the clipboard");
}

bool ViewerSession::handle(const ViewerEvent& event) {
    // The mouse goes to the window system; a count being typed waits.
    if (event.kind == ViewerEvent::Kind::MOUSE) {
        pass_mouse(event.mouse);
        show_surface();
        return true;
    }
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
    const ViewerAction action = copies(event) ? ViewerAction::COPY : viewer_action(event);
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
        case ViewerAction::COPY: copy_selection(); break;
        case ViewerAction::POSITION: note_ = full_position_line(); break;
        case ViewerAction::OPTION: toggle_option(); break;
        case ViewerAction::HELP: show_help(); break;
        case ViewerAction::CLOSE:
        case ViewerAction::REDRAW:
        case ViewerAction::IGNORED: break;
        case ViewerAction::UNKNOWN: display_.bell(); break;
    }
}

int ViewerSession::close() {
    host_.close_viewport();
    return outcome_ == ViewportOutcome::SHOWN ? EXIT_SHOWN : EXIT_NOT_FOUND;
}

int ViewerSession::run(const std::string& key, std::string& message_line) {
    if (const std::optional<int> refused = open(key, message_line)) return *refused;
    while (handle(events_.next_event())) {
    }
    return close();
}
