/*
 * Runs a private X server as a child process and plays the reader at a window on it. Input and
 * clipboard reads go through short-lived xdotool and xclip processes, while finding the window and
 * reading its pixels use Xlib on a connection opened for that one call. find_window() stores the
 * id in window_, and clicks, drags, resizing and pixel reads address that id, so it has to succeed
 * before them. keys() and type() name no window: they reach whatever has the focus.
 */
#include "window/xvfb_viewer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "test_support/program_runner.h"

namespace {

using namespace std::chrono_literals;

constexpr char XVFB[] = "/usr/bin/Xvfb";
constexpr char XDOTOOL[] = "/usr/bin/xdotool";
constexpr char XCLIP[] = "/usr/bin/xclip";
// How long a window has to appear, the picture to settle.
constexpr auto PATIENCE = 8s;

// A failed request (a window gone, not yet mapped) answers nothing instead
// of ending the test.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// The first viewable window under `parent` named `title`, depth first; 0
// when none is.
Window viewable_window_named(Display* x, Window parent, const std::string& title) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(x, parent, &root, &up, &children, &count) == 0) return 0;
    Window found = 0;
    // Ends at the first match, so of two windows with the same title the one met first wins.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes{};
        if (XFetchName(x, children[i], &name) != 0 && name != nullptr) {
            if (title == name && XGetWindowAttributes(x, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(name);
        }
        // A child that has no name, another name or is not yet viewable may still hold the wanted
        // window further down.
        if (found == 0) found = viewable_window_named(x, children[i], title);
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

XvfbServer::XvfbServer() {
    // Tests start servers at the same moment: each tries display numbers
    // of its own first, and the next one while a number is taken.
    const int first = 100 + static_cast<int>(getpid() % 800);
    // Process 4321 starts at 100 + 321 = 421 and tries up to 440 before giving up.
    for (int number = first; number < first + 20 && display_.empty(); ++number) {
        int ready[2];
        if (pipe(ready) != 0) break;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            // The server writes its display number to `ready` once it
            // listens, and ends at once when the number is taken.
            // -noreset: the server would start over when a test's last
            // window closes, refusing the next window while it does.
            exec_or_exit({XVFB, ":" + std::to_string(number), "-displayfd",
                          std::to_string(ready[1]), "-nolisten", "tcp", "-noreset", "-screen", "0",
                          "2400x1600x24"});
        }
        // The child must hold the only write end here: if the server ends without answering,
        // read() then sees end of file instead of blocking forever.
        close(ready[1]);
        // Reading up to the newline also waits for the server to listen, so clients can connect as
        // soon as the constructor returns.
        std::string answer;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n') answer += c;
        close(ready[0]);
        if (!answer.empty()) {
            display_ = ":" + answer;
        } else {
            // Reaps the server that gave up, then forgets its pid so that the destructor does not
            // signal it.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    if (display_.empty()) failure_ = std::string(XVFB) + " did not start";
}

XvfbServer::~XvfbServer() {
    // Guards kill() too: a pid of -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

ViewerWindow::ViewerWindow(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& display, const Environment& environment)
    : display_(display), process_(program, arguments, {"WAYLAND_DISPLAY"}, [&] {
          Environment set{{"DISPLAY", display}, {"GDK_BACKEND", "x11"}};
          set.insert(set.end(), environment.begin(), environment.end());
          return set;
      }()) {}

// The first element is the program, the rest its arguments, so the list must not be empty. The
// tool's result is dropped; a test sees the effect in the window's pixels or the selection.
void ViewerWindow::run_tool(const std::vector<std::string>& arguments) const {
    ProgramOptions options;
    options.set_env = {{"DISPLAY", display_}};
    run_program(arguments.front(), {arguments.begin() + 1, arguments.end()}, options);
}

bool ViewerWindow::find_window(const std::string& title, bool focus) {
    // One deadline covers both connecting and searching.
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    Display* x = nullptr;
    while (x == nullptr && std::chrono::steady_clock::now() < deadline)
        x = XOpenDisplay(display_.c_str());
    if (x == nullptr) return false;
    // Xlib's default handler ends the process, and a window can vanish between being listed and
    // being asked for its name. The handler is set for the whole process, not just this
    // connection.
    XSetErrorHandler(&ignore_x_error);
    while (window_ == 0 && std::chrono::steady_clock::now() < deadline) {
        window_ = viewable_window_named(x, DefaultRootWindow(x), title);
        if (window_ == 0) std::this_thread::sleep_for(1ms);
    }
    // The id belongs to the server, so it stays usable from later connections.
    XCloseDisplay(x);
    if (window_ == 0) return false;
    // --sync returns once the focus has arrived, so keys sent next are not lost. windowfocus needs
    // no window manager.
    if (focus) run_tool({XDOTOOL, "windowfocus", "--sync", std::to_string(window_)});
    return true;
}

void ViewerWindow::keys(const std::vector<std::string>& names) {
    std::vector<std::string> arguments{XDOTOOL, "key", "--delay", "20"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    run_tool(arguments);
}

void ViewerWindow::type(const std::string& text) {
    run_tool({XDOTOOL, "type", "--delay", "20", text});
}

// The pointer goes to 200, 120 from the window's top left corner, whatever its size. click(5, 3,
// "ctrl") presses ctrl, clicks button 5 three times 30 ms apart and releases ctrl.
void ViewerWindow::click(int button, int times, const std::string& modifier) {
    const std::string window = std::to_string(window_);
    // Without --sync: xdotool would wait for a move that does not come
    // when the pointer is there already.
    run_tool({XDOTOOL, "mousemove", "--window", window, "200", "120"});
    // The server keeps the key down after this xdotool process has ended, which is why it must be
    // released below: later input would carry it otherwise.
    if (!modifier.empty()) run_tool({XDOTOOL, "keydown", modifier});
    run_tool({XDOTOOL, "click", "--repeat", std::to_string(times), "--delay", "30",
              std::to_string(button)});
    if (!modifier.empty()) run_tool({XDOTOOL, "keyup", modifier});
}

void ViewerWindow::click_at(int x, int y, int times) {
    run_tool({XDOTOOL, "mousemove", "--window", std::to_string(window_), std::to_string(x),
              std::to_string(y)});
    run_tool({XDOTOOL, "click", "--repeat", std::to_string(times), "--delay", "60", "1"});
}

// Each step is a process of its own; the server holds the button down between them. From 100, 50
// to 300, 80 the pointer passes 200, 65.
void ViewerWindow::drag(int from_x, int from_y, int to_x, int to_y) {
    const std::string window = std::to_string(window_);
    run_tool(
        {XDOTOOL, "mousemove", "--window", window, std::to_string(from_x), std::to_string(from_y)});
    run_tool({XDOTOOL, "mousedown", "1"});
    // On the way, so that the toolkit sees a drag and not a jump.
    run_tool({XDOTOOL, "mousemove", "--window", window, std::to_string((from_x + to_x) / 2),
              std::to_string((from_y + to_y) / 2)});
    run_tool(
        {XDOTOOL, "mousemove", "--window", window, std::to_string(to_x), std::to_string(to_y)});
    run_tool({XDOTOOL, "mouseup", "1"});
}

void ViewerWindow::resize(int width, int height) {
    // Waits for the new size, so that the next picture does not have the old one. The program may
    // still be redrawing then, which pixels_when() allows for.
    run_tool({XDOTOOL, "windowsize", "--sync", std::to_string(window_), std::to_string(width),
              std::to_string(height)});
}

std::optional<WindowPixels> ViewerWindow::pixels() const {
    Display* x = XOpenDisplay(display_.c_str());
    if (x == nullptr) return std::nullopt;
    XSetErrorHandler(&ignore_x_error);
    std::optional<WindowPixels> read;
    XWindowAttributes attributes{};
    // XGetImage fails on a window that is not mapped, and a window_ of 0 or one already closed
    // fails the first test.
    if (XGetWindowAttributes(x, window_, &attributes) != 0 && attributes.map_state == IsViewable) {
        // Still null when the window shrinks after its size was read or reaches beyond the screen.
        XImage* image = XGetImage(x, window_, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (image != nullptr) {
            WindowPixels pixels;
            pixels.width = attributes.width;
            pixels.height = attributes.height;
            pixels.pixels.reserve(static_cast<std::size_t>(pixels.width) *
                                  static_cast<std::size_t>(pixels.height));
            // Row by row from the top: in a window 640 wide, the pixel at 3, 2 lands at index 2 *
            // 640 + 3 = 1283. The mask keeps the 24 colour bits, so 0xFF102030 becomes 0x102030.
            for (int y = 0; y < pixels.height; ++y)
                for (int px = 0; px < pixels.width; ++px)
                    pixels.pixels.push_back(
                        static_cast<std::uint32_t>(XGetPixel(image, px, y) & 0xFFFFFF));
            XDestroyImage(image);
            read = std::move(pixels);
        }
    }
    XCloseDisplay(x);
    return read;
}

WindowPixels ViewerWindow::pixels_when(const std::function<bool(const WindowPixels&)>& done) const {
    // Each reading opens its own connection through pixels(), and one that fails gives nullopt.
    return settled_pixels_when([this] { return pixels(); }, done,
                               std::chrono::duration_cast<std::chrono::milliseconds>(PATIENCE));
}

std::string ViewerWindow::selection(const std::string& selection) const {
    // xclip gets the text from the program that owns the selection, so the viewer has to be
    // running still to answer for what it copied.
    ProgramOptions options;
    options.set_env = {{"DISPLAY", display_}};
    return run_program(XCLIP, {"-o", "-selection", selection}, options).out;
}
