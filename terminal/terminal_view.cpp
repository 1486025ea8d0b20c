// The terminal front end of errtxt view, the entry point of the plugin
// errtxt-terminal.so: the help window fills the terminal, the module's
// viewport inside it, keys as in less, message boxes drawn modally, the tone
// on the terminal's bell, terminal resizes followed.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "cli/exit_status.h"
#include "host/viewport_host.h"
#include "terminal/curses_display.h"
#include "terminal/terminal_view.h"
#include "terminal/viewer_session.h"

// After the platform's headers: both name colours COLOR_BLACK and
// COLOR_WHITE, and from here on the terminal library's are meant.
#include <curses.h>

namespace {

// Keys from the terminal. A read that a signal interrupted is tried again;
// ncurses turns the resize signal into KEY_RESIZE itself.
class TerminalKeys : public KeySource {
public:
    int next_key() override {
        for (int attempt = 0; attempt < 100; ++attempt) {
            errno = 0;
            const int key = getch();
            if (key != ERR || errno != EINTR) return key;
        }
        return ERR;
    }
};

bool terminal_started = false;
std::FILE* key_terminal = nullptr;  // opened here when standard input is no terminal

// Runs at every exit, also when the module ends the process from inside a
// message: the terminal is given back before standard output is flushed,
// so what the module wrote there can be read afterwards.
void restore_terminal() {
    if (terminal_started) {
        terminal_started = false;
        endwin();
    }
    if (key_terminal != nullptr && key_terminal != stdin) {
        std::fclose(key_terminal);
        key_terminal = nullptr;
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
    message = std::string("view needs a terminal to read keys from: /dev/tty: ") +
              std::strerror(errno);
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

bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return has_colors() && (no_colour == nullptr || no_colour[0] == '\0');
}

// Answers false when the terminal cannot be used (an unknown TERM).
bool start_terminal() {
    // The terminal's own encoding, so that the wide-character library sends
    // characters as the terminal reads them.
    std::setlocale(LC_ALL, "");
    if (newterm(nullptr, stdout, key_terminal) == nullptr) return false;
    terminal_started = true;
    cbreak();
    noecho();
    // The terminal library sets its modes on the terminal it draws on.
    take_interrupt_key();
    keypad(stdscr, TRUE);
    set_escdelay(25);
    curs_set(0);
    return true;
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
    if (!host.load(message)) return EXIT_USAGE_OR_FAILURE;
    host.set_encoding(request->encoding);

    if (!start_terminal()) {
        const char* term = std::getenv("TERM");
        message = std::string("cannot use the terminal (TERM=") + (term == nullptr ? "" : term) + ")";
        return EXIT_USAGE_OR_FAILURE;
    }
    const bool colour = colour_wanted();
    if (colour) {
        start_color();
        use_default_colors();
    }
    int status = EXIT_USAGE_OR_FAILURE;
    {
        CursesDisplay display(colour);
        TerminalKeys keys;
        ViewerSession session(host, display, keys, request->cap);
        status = session.run(request->key, message);
    }
    restore_terminal();
    if (status != EXIT_USAGE_OR_FAILURE) message.clear();
    return status;
}
