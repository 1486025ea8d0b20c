// errtxt view on a terminal of the test's own (a pseudo-terminal), with the
// exact bytes it sends: the terminal asked to report the mouse's moves while
// a button is down (mode 1002, after the terminal library's own mode), a
// drag that selects, and y copying the selection through the terminal's
// clipboard sequence (OSC 52) where its terminfo declares one, the text as
// drawn in base64; nothing where it does not; the mode given back at the end.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_support/temp_directory.h"
#include "text/escape.h"

namespace {

using namespace std::chrono_literals;

// errtxt view KEY in `directory` on a pseudo-terminal of 80 by 24 cells
// whose type is `term`; what it writes there is kept.
class ViewOnTerminal {
public:
    ViewOnTerminal(const std::string& directory, const std::string& key, const std::string& term) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const winsize size{24, 80, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
        const std::string terminal = ptsname(master_);
        std::fflush(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int slave = setsid() < 0 ? -1 : open(terminal.c_str(), O_RDWR);
            if (slave < 0 || dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0 ||
                chdir(directory.c_str()) != 0)
                _exit(127);
            // A signal key (Ctrl-Z) flushes the terminal's queues unless
            // NOFLSH is set, and the kernel sends the signal before it
            // flushes: what the program's handler writes at once (the
            // screen given back) could be thrown away unread.
            termios modes{};
            if (tcgetattr(slave, &modes) == 0) {
                modes.c_lflag |= NOFLSH;
                tcsetattr(slave, TCSANOW, &modes);
            }
            unsetenv("DPATH");
            unsetenv("ERRTXT_MODULE_PATH");
            unsetenv("ERRTXT_FRONT_END");
            unsetenv("NO_COLOR");
            setenv("TERM", term.c_str(), 1);
            setenv("LC_ALL", "C.UTF-8", 1);
            // The terminal library's own allocations are no leak of ours.
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            alarm(30);  // a view that waits for keys fails the test instead of hanging it
            execl(ERRTXT_PROGRAM, ERRTXT_PROGRAM, "view", "--", key.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~ViewOnTerminal() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
    }

    void send(const std::string& bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // Reads what the program writes until `bytes` are among it from byte
    // `from` on (true) or a few seconds have gone by, or the program has
    // closed the terminal.
    bool wait_for(const std::string& bytes, std::size_t from = 0) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (output_.find(bytes, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || !read_some()) return false;
        }
        return true;
    }

    // The exit status once the program has ended, all it wrote read.
    int finish() {
        while (read_some()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& output() const { return output_; }

private:
    bool read_some() {
        pollfd fd{master_, POLLIN, 0};
        if (poll(&fd, 1, 200) < 0) return false;
        if ((fd.revents & POLLIN) == 0) return (fd.revents & (POLLHUP | POLLERR)) == 0;
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
};

// The mouse as xterm reports it in its SGR form (mode 1006), at a cell
// counted from 0: the primary button pressed, moved with it down, released.
std::string sgr(int button, int column, int row, char end) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column + 1) + ";" +
           std::to_string(row + 1) + end;
}
std::string sgr_drag(int from, int to, int row) {
    return sgr(0, from, row, 'M') + sgr(32, (from + to) / 2, row, 'M') + sgr(32, to, row, 'M') +
           sgr(0, to, row, 'm');
}

const char ERROR_FILE[] =
    "100 Printer out of paper\r\n   Load paper.\r\n---------\r\n"
    "200 A\x1b]0;owned\x07Z\r\n---------\r\n";

class ViewClipboard : public testing::Test {
protected:
    void SetUp() override { directory_.write("ERROR.TXT", ERROR_FILE); }
    TempDirectory directory_;
};

TEST_F(ViewClipboard, ADragSelectsAndYCopiesThroughTheTerminal) {
    ViewOnTerminal view(directory_.str(), "100", "xterm");
    ASSERT_TRUE(view.wait_for("Printer")) << text::printable_text(view.output());
    // The library's mode (presses and releases, SGR reports), then the
    // moves with a button down.
    const std::size_t library_mode = view.output().find("\x1b[?1006;1000h");
    const std::size_t moves = view.output().find("\x1b[?1002h");
    ASSERT_NE(library_mode, std::string::npos) << text::printable_text(view.output());
    ASSERT_NE(moves, std::string::npos) << text::printable_text(view.output());
    EXPECT_LT(library_mode, moves);

    // "100" begins at column 1 of row 2: dragged over its three cells.
    view.send(sgr_drag(1, 3, 2));
    view.send("y");
    EXPECT_TRUE(view.wait_for("\x1b]52;c;MTAw\x07")) << text::printable_text(view.output());
    EXPECT_TRUE(view.wait_for("Copied 3 characters to the clipboard"));
    // Ctrl-C copies too, while the mouse's selection is there; a second drag
    // selects anew.
    view.send(sgr_drag(5, 11, 2));
    view.send("\x03");
    EXPECT_TRUE(view.wait_for("\x1b]52;c;UHJpbnRlcg==\x07")) << "Printer";
    view.send("q");
    EXPECT_EQ(view.finish(), 0);
    const std::size_t given_back = view.output().rfind("\x1b[?1002l");
    ASSERT_NE(given_back, std::string::npos) << "the moves are not turned off at the end";
    EXPECT_GT(given_back, view.output().rfind("\x1b]52;"));
}

// Ctrl-Z: the terminal library gives the terminal back and takes it again
// with its own mouse mode (here at once: the test's process group is no
// shell's job, so the stop does not hold it); the moves are asked for again
// after it, and a drag still copies.
TEST_F(ViewClipboard, AfterASuspensionTheMovesAreAskedForAgain) {
    ViewOnTerminal view(directory_.str(), "100", "xterm");
    // Drawn with its bottom line: the viewer waits for keys.
    ASSERT_TRUE(view.wait_for("(END)")) << text::printable_text(view.output());
    const std::size_t before = view.output().size();
    view.send("\x1a");
    ASSERT_TRUE(view.wait_for("\x1b[?1049l", before)) << "the terminal was not given back";
    ASSERT_TRUE(view.wait_for("\x1b[?1006;1000h", before)) << "nor taken again";
    const std::size_t library_mode = view.output().find("\x1b[?1006;1000h", before);
    EXPECT_TRUE(view.wait_for("\x1b[?1002h", library_mode))
        << text::printable_text(view.output().substr(before));
    view.send(sgr_drag(1, 3, 2));
    view.send("y");
    EXPECT_TRUE(view.wait_for("\x1b]52;c;MTAw\x07", before));
    view.send("q");
    EXPECT_EQ(view.finish(), 0);
}

// A selection over control bytes of the file is copied as the text draws
// them (their pictures), in base64: the file's ESC and BEL never reach the
// terminal, not in the copy and not on the screen.
TEST_F(ViewClipboard, TheFileBytesReachTheTerminalOnlyAsDrawn) {
    ViewOnTerminal view(directory_.str(), "200", "xterm");
    ASSERT_TRUE(view.wait_for("owned")) << text::printable_text(view.output());
    // "200 A" then ESC, "]0;owned", BEL and "Z": columns 5 to 16 of row 2.
    view.send(sgr_drag(5, 16, 2));
    view.send("y");
    // base64 of "A\u241b]0;owned\u2407Z".
    EXPECT_TRUE(view.wait_for("\x1b]52;c;QeKQm10wO293bmVk4pCHWg==\x07"))
        << text::printable_text(view.output());
    view.send("q");
    EXPECT_EQ(view.finish(), 0);
    EXPECT_EQ(view.output().find("\x1b]0;owned"), std::string::npos);
    EXPECT_EQ(view.output().find("owned\x07"), std::string::npos);
}

// A terminal whose terminfo declares no clipboard sequence (screen) gets
// none: the bottom line says why, and y copies nothing else.
TEST_F(ViewClipboard, ATerminalNotKnownToTakeACopyGetsNone) {
    ViewOnTerminal view(directory_.str(), "100", "screen");
    ASSERT_TRUE(view.wait_for("Printer")) << text::printable_text(view.output());
    EXPECT_NE(view.output().find("\x1b[?1002h"), std::string::npos);
    // The X10 form that screen's terminfo names: ESC [ M, then the button,
    // the column and the row, each plus 32 (and the cell counted from 1).
    const auto x10 = [](int button, int column, int row) {
        return std::string("\x1b[M") + static_cast<char>(32 + button) +
               static_cast<char>(33 + column) + static_cast<char>(33 + row);
    };
    view.send(x10(0, 1, 2) + x10(32, 2, 2) + x10(32, 3, 2) + x10(3, 3, 2));
    view.send("y");
    EXPECT_TRUE(view.wait_for("its terminfo has no Ms")) << text::printable_text(view.output());
    view.send("q");
    EXPECT_EQ(view.finish(), 0);
    EXPECT_EQ(view.output().find("\x1b]52"), std::string::npos);
}

}  // namespace
