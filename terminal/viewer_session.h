// One session of the terminal help viewer, apart from the terminal itself:
// a viewport for one key in a help window that fills the display, driven by
// keys as less has them, following the display's size, with message boxes
// shown modally on the display and the tone on its bell.
//
// The terminal front end (errtxt view) hands it an ncurses display and the
// terminal's keys; tests hand it a grid display and a script of keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/display.h"
#include "host/viewport_host.h"

// Where the session's keys come from: the terminal library's key codes,
// blocking until one comes; ERR when no more will come.
class KeySource {
public:
    virtual ~KeySource() = default;
    virtual int next_key() = 0;
};

class ViewerSession {
public:
    // `host` must have loaded the module. `cap` limits the viewport's size.
    // Installs the session's presenter; the destructor restores the headless one.
    ViewerSession(ViewportHost& host, Display& display, KeySource& keys,
                  std::optional<ViewportSize> cap);
    ~ViewerSession();
    ViewerSession(const ViewerSession&) = delete;
    ViewerSession& operator=(const ViewerSession&) = delete;

    // Opens the viewport for `key` and shows it, then handles keys until one
    // closes it (the viewport gets WN_CLOSE). Answers the exit status that
    // errtxt show would have for the key: 0 shown, 1 not found, 2 refused;
    // when refused, `message` holds the line for `errtxt: ...`.
    int run(const std::string& key, std::string& message);

    // Pictures the surface as it is and shows it on the display.
    void show_surface();

private:
    static std::uint32_t run_message_box(void* context, WindowHandle box, const char* text,
                                         const char* caption, std::uint32_t style);
    static void sound_tone(void* context, std::uint32_t frequency, std::uint32_t duration);
    void follow_display_size();

    ViewportHost& host_;
    Display& display_;
    KeySource& keys_;
    std::optional<ViewportSize> cap_;
};
