// One session of the help viewer, apart from any front end: a viewport for
// one key in a help window that fills the display, driven by the reader's
// events (session/viewer_event.h) with the keys of less, following the
// display's size, with message boxes shown modally on the display and the
// tone on its bell.
//
// The bottom line (over the help window's bottom border) shows the key, the
// file and the position (lines shown, total, percentage), the search prompt
// and messages. Searches match the text as it is drawn (session/text_search.h)
// and show the current match as the edit control's selection
// (ED_SET_SELECTION), every other one as its highlights (ED_SET_HIGHLIGHTS).
//
// A selection made with the mouse is copied with Ctrl-C or y (as the text
// is drawn, session/copied_text.h) to the display's clipboard.
//
// The terminal front end (errtxt view) hands it an ncurses display and its
// keys turned into events; tests hand it a grid display and a script of
// events. Nothing here names a terminal library or a toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/viewport_host.h"
#include "session/text_search.h"
#include "session/viewer_action.h"
#include "session/viewer_event.h"

// The sentence for a key the module found no entry for.
using NotFoundSentence = std::function<std::string(const std::string& key, const ViewportHost&)>;

class ViewerSession {
public:
    // `host` must have loaded the module. `cap` limits the viewport's size.
    // Installs the session's presenter; the destructor restores the headless one.
    ViewerSession(ViewportHost& host, Display& display, EventSource& events,
                  std::optional<ViewportSize> cap, NotFoundSentence not_found = {});
    ~ViewerSession();
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    // How searches treat case from now on (less's -i and -I); SIGNIFICANT
    // until set.
    void set_case_mode(CaseMode mode) { case_mode_ = mode; }

    // Opens the viewport for `key` and shows it, then handles events until
    // one closes it (the viewport gets WN_CLOSE). Answers the exit status
    // that errtxt show would have for the key: 0 shown, 1 not found, 2
    // refused; when refused, `message` holds the line for `errtxt: ...`.
    int run(const std::string& key, std::string& message);

    // Pictures the surface as it is and shows it on the display, with the
    // bottom line.
    void show_surface();

private:
    static std::uint32_t run_message_box(void* context, WindowHandle box, const char* text,
                                         const char* caption, std::uint32_t style);
    static void sound_tone(void* context, std::uint32_t frequency, std::uint32_t duration);

    // The steps of run().
    std::optional<int> open(const std::string& key, std::string& message);
    // Takes a count digit, or performs the event's action; false when the
    // action closed the viewport.
    bool handle(const ViewerEvent& event);
    void perform(ViewerAction action, std::optional<std::uint32_t> count);
    // Hands the mouse to the window under it (the edit control selects).
    void pass_mouse(const MouseInput& mouse);
    // Ctrl-C and y copy while the mouse's selection is there; otherwise
    // they close and move a line up, as in less.
    bool copies(const ViewerEvent& event) const;
    void copy_selection();
    int close();

    void follow_display_size();
    bool display_too_small() const;
    BottomLine position_line() const;
    BottomLine full_position_line() const;
    std::string where() const;  // "KEY in FILE"
    void send_keys(std::uint32_t virtual_key, std::uint32_t times);
    void go_to_line(std::uint32_t line);
    void go_to_percent(std::uint32_t percent);
    void move_half_page(ViewerAction action, std::optional<std::uint32_t> count);
    // Reads a pattern on the bottom line after `lead` ('/' or '?'), Up and
    // Down going through the history; nothing when the reader cancelled it.
    std::optional<std::u32string> read_pattern(char lead);
    void remember(const std::u32string& pattern);
    void start_search(bool backward);
    void search(bool backward, bool again);
    // Every match of the pattern under the case mode, highlighted.
    void find_matches();
    void toggle_option();
    void show_help();

    ViewportHost& host_;
    Display& display_;
    EventSource& events_;
    std::optional<ViewportSize> cap_;
    NotFoundSentence not_found_;
    std::string key_;
    ViewportOutcome outcome_ = ViewportOutcome::REFUSED;
    std::string not_found_line_;      // set when the key was not found
    std::optional<BottomLine> note_;  // a message or prompt in place of the position
    std::uint32_t count_ = 0;         // digits typed before a command; 0 none
    bool counting_ = false;
    std::u32string pattern_;               // the last search's pattern
    bool pattern_backward_ = false;        // and its way
    std::vector<std::u32string> history_;  // the patterns searched for, the newest last
    CaseMode case_mode_ = CaseMode::SIGNIFICANT;
    std::optional<TextSearch> text_;  // the viewport's text, decoded at the first search
    std::vector<TextMatch> matches_;  // of the pattern, in order
    std::uint32_t half_page_ = 0;     // d and u: 0 for half the rows
    bool mouse_selected_ = false;     // the edit control's selection is the mouse's
};
