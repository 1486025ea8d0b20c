// For the end-to-end tests of errtxt view --window on Wayland: a headless
// Wayland compositor of the test's own (sway, on wlroots' headless backend
// with its software renderer: no display, no GPU, no input device), the
// built program's window on it, driven as a reader drives it (wtype's keys
// through the virtual keyboard, the compositor's own resize), its pixels read
// back with grim and the clipboard with wl-paste.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/viewer_process.h"
#include "window/window_pixels.h"

// sway on a headless output of 2400x1600 device pixels at `scale`, in a
// runtime folder of its own, ended with the object. sway refuses to run as
// root: run by root, it runs as the unprivileged user nobody.
class SwayServer {
public:
    explicit SwayServer(int scale);
    ~SwayServer();
    SwayServer(const SwayServer&) = delete;
    SwayServer& operator=(const SwayServer&) = delete;

    bool running() const { return failure_.empty(); }
    // Why it did not start (its last words), "" when it did.
    const std::string& failure() const { return failure_; }
    // What a client needs to find it: XDG_RUNTIME_DIR, WAYLAND_DISPLAY and
    // SWAYSOCK.
    const Environment& environment() const { return environment_; }

    // swaymsg with `arguments`: what it printed, nothing when it failed.
    std::optional<std::string> message(const std::vector<std::string>& arguments) const;

private:
    void start(int scale);

    pid_t pid_ = -1;
    pid_t keyboard_ = -1;
    std::string folder_;
    Environment environment_;
    std::string failure_;
};

// Where the compositor placed a window, in its logical pixels.
struct WindowPlace {
    long id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The program started on `server` with `arguments` and `environment` added
// to this process's (the Wayland backend chosen, DISPLAY removed). Killed
// with the object when it is still running.
class SwayViewerWindow {
public:
    SwayViewerWindow(const std::string& program, const std::vector<std::string>& arguments,
                     const SwayServer& server, const Environment& environment);

    // Waits until a window named `title` is shown and has the focus; false
    // when none came within a few seconds.
    bool find_window(const std::string& title);
    // The window's place now (nothing once it has gone).
    std::optional<WindowPlace> place() const;

    // wtype's key names, one after another, each with the modifiers named
    // before it ("ctrl+f", "Down", "shift+F3").
    void keys(const std::vector<std::string>& names);
    // Types `text` as keys.
    void type(const std::string& text);
    // Asks the compositor for the window's size, in logical pixels.
    void resize(int width, int height);
    // Asks the compositor to close the window, as its close button does.
    void close();

    // The window's pixels now, in device pixels; nothing when they cannot
    // be read.
    std::optional<WindowPixels> pixels() const;
    WindowPixels pixels_when(const std::function<bool(const WindowPixels&)>& done) const;
    WindowPixels settled_pixels() const {
        return pixels_when([](const WindowPixels&) { return true; });
    }

    // What wl-paste reads from the clipboard, or with `primary` the
    // primary selection, once it reads `awaited` (the window sets it after
    // it has taken the keys in): what it read last when that does not
    // happen within a few seconds.
    std::string selection(const std::string& awaited, bool primary = false) const;

    int wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return process_.wait(limit);
    }
    std::string output() const { return process_.output(); }

private:
    void run_tool(const std::vector<std::string>& arguments) const;

    const SwayServer& server_;
    ViewerProcess process_;
    long id_ = 0;
};
