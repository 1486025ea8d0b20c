// The terminal front end of errtxt view, the entry point of the plugin
// errtxt-terminal.so: the help window fills the terminal, the module's
// viewport inside it, keys as in less, message boxes drawn modally, the tone
// on the terminal's bell, terminal resizes followed.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "host/viewport_host.h"
#include "outcome/exit_status.h"
#include "session/viewer_session.h"
#include "state/module_interface.h"
#include "terminal/curses_display.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_view.h"
#include "text/escape.h"

// After the platform's headers: both name colours COLOR_BLACK and
// COLOR_WHITE, and from here on the terminal library's are meant.
#include <curses.h>

namespace {

bool terminal_started = false;
std::FILE* key_terminal = nullptr;  // opened here when standard input is no terminal
// The terminal library's own stream on standard output's terminal, apart
// from standard output itself, where the module's text waits until the exit.
std::FILE* screen_output = nullptr;

// Runs at every exit, also when the module ends the process from inside a
// message: the terminal is given back before standard output is flushed,
// so what the module wrote there can be read afterwards.
// Button-event tracking (mode 1002): the terminal reports the pointer's
// moves while a button is down, which the terminal library does not ask
// for itself (it asks for presses and releases, mode 1000).
const char BUTTON_EVENT_TRACKING_ON[] = "\033[?1002h";
const char BUTTON_EVENT_TRACKING_OFF[] = "\033[?1002l";
bool button_events_tracked = false;

void restore_terminal() {
    if (terminal_started) {
        terminal_started = false;
        if (button_events_tracked && screen_output != nullptr) {
            std::fputs(BUTTON_EVENT_TRACKING_OFF, screen_output);
            std::fflush(screen_output);
        }
        button_events_tracked = false;
        endwin();
    }
    if (key_terminal != nullptr && key_terminal != stdin) {
        std::fclose(key_terminal);
        key_terminal = nullptr;
    }
    if (screen_output != nullptr) {
        std::fclose(screen_output);
        screen_output = nullptr;
    }
}

// Where the keys come from: standard input when it is a terminal, else the
// process's own terminal, as less reads its commands there while its input
// is a pipe. Answers false with `message` set when there is no terminal.
// From here on every exit restores the terminal (restore_terminal).
bool open_key_terminal(std::string& message) {
    static bool handler_registered = false;
    if (!handler_registered) {
        handler_registered = true;
        std::atexit(restore_terminal);
    }
    if (isatty(STDIN_FILENO)) {
        key_terminal = stdin;
        return true;
    }
    key_terminal = std::fopen("/dev/tty", "re");
    if (key_terminal != nullptr) return true;
    message =
        std::string("view needs a terminal to read keys from: /dev/tty: ") + std::strerror(errno);
    return false;
}

// Ctrl-C becomes a key of the viewer (it closes the viewport as q does)
// instead of the terminal's interrupt, on which the terminal library ends
// the process at once with status 1. The terminal's other signal keys keep
// their meaning. The terminal library keeps the changed modes as its own, so
// that they come back after a suspension.
void take_interrupt_key() {
    termios modes{};
    if (tcgetattr(STDOUT_FILENO, &modes) != 0) return;
    modes.c_cc[VINTR] = _POSIX_VDISABLE;
    if (tcsetattr(STDOUT_FILENO, TCSANOW, &modes) != 0) return;
    def_prog_mode();
}

// The terminal's modes before the terminal library changed them, and what
// undoes its screen (the alternate screen, the cursor, the keypad and mouse
// modes): all a signal handler can give back with async-signal-safe calls.
termios modes_before{};
bool modes_saved = false;
char undo_screen[256];
std::size_t undo_screen_length = 0;

void add_undo(const char* capability) {
    const char* text = tigetstr(capability);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
    const std::size_t length = std::strlen(text);
    if (undo_screen_length + length >= sizeof undo_screen) return;
    std::memcpy(undo_screen + undo_screen_length, text, length);
    undo_screen_length += length;
}

// SIGHUP, SIGTERM, SIGINT and SIGQUIT give the terminal back and end the
// process as the signal does (the handler ran once; the signal, raised
// again, takes its default action when the handler returns), so that a
// parent sees 128 + the signal.
extern "C" void end_on_signal(int signal_number) {
    const int saved_errno = errno;
    if (terminal_started) {
        if (undo_screen_length > 0) {
            const ssize_t written = write(STDOUT_FILENO, undo_screen, undo_screen_length);
            (void)written;
        }
        if (modes_saved) tcsetattr(STDOUT_FILENO, TCSANOW, &modes_before);
    }
    errno = saved_errno;
    raise(signal_number);
}

void end_on_termination_signals() {
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        sigaddset(&action.sa_mask, signal_number);
    }
    for (const int signal_number : {SIGHUP, SIGTERM, SIGINT, SIGQUIT})
        sigaction(signal_number, &action, nullptr);
}

// Turns the terminal's mouse reports off, as the terminal library does when
// it ends, the moves' among them; for the signal handler, which cannot call
// the library.
void undo_mouse() {
    static const char mouse_off[] = "\033[?1002l\033[?1000l";
    if (undo_screen_length + sizeof mouse_off - 1 >= sizeof undo_screen) return;
    std::memcpy(undo_screen + undo_screen_length, mouse_off, sizeof mouse_off - 1);
    undo_screen_length += sizeof mouse_off - 1;
}

// A terminal that reports the mouse as xterm does (its kmous begins with
// CSI) reports the pointer's moves with a button down in mode 1002. Set
// after the library's own mode, which it sends at its first update: the
// later mode is the one in force.
void track_button_events() {
    const char* mouse = tigetstr("kmous");
    if (mouse == nullptr || mouse == reinterpret_cast<char*>(-1) ||
        std::strncmp(mouse, "\033[", 2) != 0)
        return;
    refresh();
    std::fputs(BUTTON_EVENT_TRACKING_ON, screen_output);
    std::fflush(screen_output);
    button_events_tracked = true;
}

// After a suspension (Ctrl-Z, then fg) the terminal library sets its own
// mouse mode again as it redraws, and with it the presses alone: its
// handler of the stop is wrapped, and the moves asked for anew once it has
// drawn.
struct sigaction library_stop {};

extern "C" void stop_and_continue(int signal_number) {
    const int saved_errno = errno;
    if (library_stop.sa_handler != SIG_DFL && library_stop.sa_handler != SIG_IGN &&
        library_stop.sa_handler != nullptr)
        library_stop.sa_handler(signal_number);
    if (button_events_tracked && screen_output != nullptr) {
        const ssize_t written = write(fileno(screen_output), BUTTON_EVENT_TRACKING_ON,
                                      sizeof BUTTON_EVENT_TRACKING_ON - 1);
        (void)written;
    }
    errno = saved_errno;
}

void follow_suspension() {
    struct sigaction action {};
    if (sigaction(SIGTSTP, nullptr, &action) != 0 || action.sa_handler == SIG_DFL ||
        action.sa_handler == SIG_IGN || (action.sa_flags & SA_SIGINFO) != 0)
        return;  // the library does not follow suspensions itself
    library_stop = action;
    action.sa_handler = stop_and_continue;
    sigaction(SIGTSTP, &action, nullptr);
}

bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return has_colors() && (no_colour == nullptr || no_colour[0] == '\0');
}

enum class TerminalStart { STARTED, UNKNOWN_TYPE, CANNOT_ADDRESS };

// A terminal that cannot move its cursor (dumb, hardcopy) cannot show a
// screen; one whose type nobody knows cannot be drawn on at all.
TerminalStart start_terminal() {
    modes_saved = tcgetattr(STDOUT_FILENO, &modes_before) == 0;
    // The terminal's own encoding, so that the wide-character library sends
    // characters as the terminal reads them.
    std::setlocale(LC_ALL, "");
    // The library flushes its stream at every update: on standard output
    // itself, that would write the module's text onto the screen.
    const int screen_descriptor = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (screen_descriptor >= 0) screen_output = fdopen(screen_descriptor, "w");
    if (screen_output == nullptr) {
        if (screen_descriptor >= 0) close(screen_descriptor);
        return TerminalStart::UNKNOWN_TYPE;
    }
    SCREEN* screen = newterm(nullptr, screen_output, key_terminal);
    if (screen == nullptr) return TerminalStart::UNKNOWN_TYPE;
    const char* address = tigetstr("cup");
    if (address == nullptr || address == reinterpret_cast<char*>(-1) || tigetflag("hc") > 0) {
        // Nothing has been drawn yet: giving the screen up is enough.
        endwin();
        delscreen(screen);
        return TerminalStart::CANNOT_ADDRESS;
    }
    add_undo("sgr0");
    add_undo("cnorm");
    add_undo("rmkx");
    add_undo("rmcup");
    terminal_started = true;
    end_on_termination_signals();
    cbreak();
    noecho();
    // The terminal library sets its modes on the terminal it draws on.
    take_interrupt_key();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    // The wheel, and the primary button for selecting text, dragged too;
    // every press comes at once, not after a click interval (the viewer
    // counts clicks).
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED |
                  REPORT_MOUSE_POSITION,
              nullptr);
    mouseinterval(0);
    undo_mouse();
    track_button_events();
    follow_suspension();
    return TerminalStart::STARTED;
}

}  // namespace

extern "C" TERMINAL_VIEW_API int errtxt_terminal_view(TerminalViewRequest* request) {
    std::string& message = request->message;
    if (!open_key_terminal(message)) return EXIT_USAGE_OR_FAILURE;
    // What the module writes to standard output waits in the buffer until
    // the exit, after the terminal has been restored; line buffering would
    // write it onto the full-screen display, where nobody could read it.
    static char output_buffer[1 << 16];
    std::setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);

    ViewportHost host;
    if (!host.load(request->module.empty() ? std::string(MODULE_NAME) : request->module, message))
        return EXIT_USAGE_OR_FAILURE;
    if (!request->file.empty()) host.answer_error_file_with(request->file);
    host.set_encoding(request->encoding);

    const TerminalStart started = start_terminal();
    if (started != TerminalStart::STARTED) {
        const char* term = std::getenv("TERM");
        const std::string type = term == nullptr ? "" : term;
        message = started == TerminalStart::UNKNOWN_TYPE
                      ? "cannot use the terminal (TERM=" + type + ")"
                      : "the terminal (TERM=" + type +
                            ") cannot move its cursor, which view needs; use errtxt show";
        return EXIT_USAGE_OR_FAILURE;
    }
    const bool colour = colour_wanted();
    if (colour) {
        start_color();
        use_default_colors();
    }
    int status = EXIT_USAGE_OR_FAILURE;
    {
        CursesDisplay display(screen_output, colour);
        TerminalEvents events;
        // The bottom line shows the sentence with its bytes escaped.
        ViewerSession session(host, display, events, request->cap,
                              [](const std::string& key, const ViewportHost& viewer_host) {
                                  return text::printable_text(not_found_sentence(key, viewer_host));
                              });
        session.set_case_mode(request->case_mode);
        status = session.run(request->key, message);
    }
    restore_terminal();
    if (status != EXIT_USAGE_OR_FAILURE) message.clear();
    return status;
}
