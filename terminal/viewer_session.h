// One session of the terminal help viewer, apart from the terminal itself:
// a viewport for one key in a help window that fills the display, driven by
// keys as less has them, following the display's size, with message boxes
// shown modally on the display and the tone on its bell.
//
// The bottom line (over the help window's bottom border) shows the position
// (lines shown, total, percentage), the search prompt and messages. Searches
// run in the edit control (ED_FIND) and show their match as its selection
// (ED_SET_SELECTION); the session keeps the pattern, never the text.
//
// The terminal front end (errtxt view) hands it an ncurses display and the
// terminal's keys; tests hand it a grid display and a script of keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/display.h"
#include "host/viewport_host.h"

// Where the session's keys come from: the terminal library's key codes and
// the viewer's own (key_bindings.h), blocking until one comes; ERR when no
// more will come.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual int next_key() = 0;
};

// The sentence for a key the module found no entry for.
using NotFoundSentence = std::function<std::string(const std::string& key, const ViewportHost&)>;

class ViewerSession {
public:
    // `host` must have loaded the module. `cap` limits the viewport's size.
    // Installs the session's presenter; the destructor restores the headless one.
    ViewerSession(ViewportHost& host, Display& display, KeySource& keys,
                  std::optional<ViewportSize> cap, NotFoundSentence not_found = {});
    ~ViewerSession();
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    // Opens the viewport for `key` and shows it, then handles keys until one
    // closes it (the viewport gets WN_CLOSE). Answers the exit status that
    // errtxt show would have for the key: 0 shown, 1 not found, 2 refused;
    // when refused, `message` holds the line for `errtxt: ...`.
    int run(const std::string& key, std::string& message);

    // Pictures the surface as it is and shows it on the display, with the
    // bottom line.
    void show_surface();

private:
    static std::uint32_t run_message_box(void* context, WindowHandle box, const char* text,
                                         const char* caption, std::uint32_t style);
    static void sound_tone(void* context, std::uint32_t frequency, std::uint32_t duration);
    void follow_display_size();

    BottomLine position_line() const;
    void send_keys(std::uint32_t virtual_key, std::uint32_t times);
    void go_to_line(std::uint32_t line);
    // Reads a pattern on the bottom line after `lead` ('/' or '?'); nothing
    // when the reader cancelled it.
    std::optional<std::string> read_pattern(char lead);
    void search(bool backward, bool again);
    void show_help();

    ViewportHost& host_;
    Display& display_;
    KeySource& keys_;
    std::optional<ViewportSize> cap_;
    NotFoundSentence not_found_;
    std::string not_found_line_;      // set when the key was not found
    std::optional<BottomLine> note_;  // a message or prompt in place of the position
    std::string pattern_;             // the last search's pattern
    bool pattern_backward_ = false;   // and its way
    std::uint32_t half_page_ = 0;     // d and u: 0 for half the rows
};
