// For the end-to-end tests and the benchmark of errtxt view --window: a virtual X server of
// the test's own (Xvfb), the built program's window on it, driven as a
// reader drives it (xdotool's keys, wheel and window size, xclip reading the
// clipboard), and the window's pixels read back from the server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "window/viewer_process.h"
#include "window/window_pixels.h"

// Xvfb on a display number it picks itself, ended with the object.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or "" when the server did not start (`failure` says why).
    const std::string& display() const { return display_; }
    const std::string& failure() const { return failure_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

// The program started on `display` with `arguments` and `environment`
// added to this process's (DISPLAY set, the accessibility bus off, X11
// chosen); its output goes to files read by output(). Killed with the
// object when it is still running.
class ViewerWindow {
public:
    ViewerWindow(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& display, const Environment& environment);
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    // Waits until a window named `title` is shown and (with `focus`) has
    // the focus; false when none came within a few seconds.
    bool find_window(const std::string& title, bool focus = true);
    unsigned long window() const { return window_; }

    // xdotool's key names, one after another ("ctrl+f", "Down", "F3").
    void keys(const std::vector<std::string>& names);
    // Types `text` as keys.
    void type(const std::string& text);
    // Clicks mouse `button` `times` over the window's middle (4, 5 the
    // wheel up and down, 6, 7 sideways), with `modifier` held ("" none).
    void click(int button, int times, const std::string& modifier = "");
    // The primary button clicked `times` quickly at x, y of the window (a
    // double or triple click), and pressed at one point, dragged to the
    // other and released there.
    void click_at(int x, int y, int times);
    void drag(int from_x, int from_y, int to_x, int to_y);
    // Asks for the window's size in the server's pixels.
    void resize(int width, int height);

    // The window's pixels now; nothing when it cannot be read.
    std::optional<WindowPixels> pixels() const;
    // Pixels once `done` holds for them and they have settled; the last
    // read when that does not happen within a few seconds.
    WindowPixels pixels_when(const std::function<bool(const WindowPixels&)>& done) const;
    WindowPixels settled_pixels() const {
        return pixels_when([](const WindowPixels&) { return true; });
    }

    // What xclip reads from `selection` ("clipboard" or "primary").
    std::string selection(const std::string& selection) const;

    // Waits for the program to end: its exit status, or -1 when it was
    // still running after `limit` (it is killed then).
    int wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return process_.wait(limit);
    }
    // The most memory the program had resident, once wait() has seen it end.
    long peak_memory_kib() const { return process_.peak_memory_kib(); }
    std::string output() const { return process_.output(); }

private:
    void run_tool(const std::vector<std::string>& arguments) const;

    std::string display_;
    ViewerProcess process_;
    unsigned long window_ = 0;
};
