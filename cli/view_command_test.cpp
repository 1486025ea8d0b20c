// errtxt view as a person uses it: started in a terminal (a tmux pane on a
// private server), looked at, scrolled, resized and closed with q. The
// captured screen is turned back into the plain text of the renderer (the
// terminal shows line-drawing characters where the text picture has - | +
// ^ v < > : #) and compared exactly with golden pictures, the first one the
// same picture errtxt show --screen prints for that viewport size.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "test_support/golden.h"
#include "test_support/program_runner.h"
#include "test_support/temp_directory.h"
#include "test_support/terminal_runner.h"

namespace {

std::string find_tmux() {
    for (const char* candidate : {"/usr/bin/tmux", "/usr/local/bin/tmux", "/bin/tmux"})
        if (access(candidate, X_OK) == 0) return candidate;
    return {};
}

// Turns `capture-pane -p -e` output into the renderer's plain text: drops
// the attribute sequences (colour, reverse), and reads the characters drawn
// in the line-drawing set (between SO and SI) as the plain picture has them.
// Trailing blanks of each line are dropped.
std::string plain_screen(const std::string& captured) {
    std::string text;
    bool line_drawing = false;
    for (std::size_t i = 0; i < captured.size(); ++i) {
        const char c = captured[i];
        if (c == '\033' && i + 1 < captured.size() && captured[i + 1] == '[') {
            i += 2;
            while (i < captured.size() && !(captured[i] >= '@' && captured[i] <= '~')) ++i;
            continue;
        }
        if (c == '\016') {
            line_drawing = true;
            continue;
        }
        if (c == '\017') {
            line_drawing = false;
            continue;
        }
        if (!line_drawing || c == '\n') {
            text += c;
            continue;
        }
        switch (c) {
            case 'l':
            case 'k':
            case 'm':
            case 'j': text += '+'; break;
            case 'q': text += '-'; break;
            case 'x': text += '|'; break;
            case '-': text += '^'; break;
            case '.': text += 'v'; break;
            case ',': text += '<'; break;
            case '+': text += '>'; break;
            case 'a': text += ':'; break;
            case '0': text += '#'; break;
            default: text += '?'; break;
        }
    }
    std::istringstream lines(text);
    std::string line;
    std::string trimmed;
    while (std::getline(lines, line)) {
        line.erase(line.find_last_not_of(' ') + 1);
        trimmed += line + '\n';
    }
    return trimmed;
}

// Whether the captured pane sets a foreground or background colour (tmux
// writes its defaults, 39 and 49, in any case).
bool has_colour(const std::string& captured) {
    static const std::regex colour("\033\\[[34][0-7]m");
    return std::regex_search(captured, colour);
}

std::string trimmed_golden(const std::string& name) {
    return plain_screen(read_file_bytes(golden_path(name)));
}

// A tmux server of the test's own, on a socket in the test's directory.
class TmuxServer {
public:
    TmuxServer(std::string tmux, const TempDirectory& directory)
        : tmux_(std::move(tmux)),
          directory_(directory),
          socket_(directory.str() + "/tmux.socket") {}
    ~TmuxServer() { run({"kill-server"}); }

    ProgramRun run(const std::vector<std::string>& args) const {
        std::vector<std::string> all{"-S", socket_, "-f", "/dev/null"};
        all.insert(all.end(), args.begin(), args.end());
        ProgramOptions options;
        options.directory = directory_.str();
        options.set_env = {{"SHELL", "/bin/sh"}, {"TERM", "screen"}, {"HOME", directory_.str()}};
        options.unset_env = {"TMUX", "DPATH"};
        return run_program(tmux_, all, options);
    }

    // Starts the session "view" of the given size, running `command` in the
    // test's directory. Answers whether tmux started it.
    bool start(int columns, int rows, const std::string& command) const {
        return run({"new-session", "-d", "-s", "view", "-x", std::to_string(columns), "-y",
                    std::to_string(rows), "-c", directory_.str(), command})
                   .status == 0;
    }

    // The pane as captured with its attributes.
    std::string capture() const { return run({"capture-pane", "-p", "-e", "-t", "view"}).out; }

    // Waits until the pane's plain text is `expected`; answers the last plain text.
    std::string wait_for_screen(const std::string& expected) const {
        std::string screen;
        for (int attempt = 0; attempt < 500; ++attempt) {
            screen = plain_screen(capture());
            if (screen == expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return screen;
    }

    // Waits until the pane's plain text holds `text`.
    std::string wait_for_text(const std::string& text) const {
        std::string screen;
        for (int attempt = 0; attempt < 500; ++attempt) {
            screen = plain_screen(capture());
            if (screen.find(text) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return screen;
    }

private:
    std::string tmux_;
    const TempDirectory& directory_;
    std::string socket_;
};

bool updating_goldens() {
    const char* update = std::getenv("ERRTXT_UPDATE_GOLDEN");
    return update != nullptr && update[0] != '\0';
}

// The screen without its bottom line, which is the viewer's own (position,
// prompt, messages) over the help window's bottom border.
std::string above_bottom_line(const std::string& screen) {
    if (screen.empty()) return screen;
    const std::size_t last = screen.rfind('\n', screen.size() - 2);
    return last == std::string::npos ? std::string() : screen.substr(0, last + 1);
}

std::string bottom_line_of(const std::string& screen) {
    if (screen.empty()) return screen;
    const std::size_t last = screen.rfind('\n', screen.size() - 2);
    const std::string line = screen.substr(last == std::string::npos ? 0 : last + 1);
    return line.substr(0, line.size() - 1);
}

// Compares the pane above its bottom line with a golden picture, waiting
// for the program to draw it. The pictures of the pane alone (tmux_*.txt)
// are written instead when ERRTXT_UPDATE_GOLDEN is set
// (test_support/golden.h); the others are the renderer's, written by the
// grid display's tests.
void expect_pane(const TmuxServer& server, const std::string& golden) {
    if (updating_goldens() && golden.rfind("tmux_", 0) == 0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::ofstream out(golden_path(golden), std::ios::binary | std::ios::trunc);
        out << plain_screen(server.capture());
        return;
    }
    const std::string expected = above_bottom_line(trimmed_golden(golden));
    std::string screen;
    for (int attempt = 0; attempt < 500; ++attempt) {
        screen = above_bottom_line(plain_screen(server.capture()));
        if (screen == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(screen, expected) << "golden file " << golden;
}

// Waits until the pane's bottom line is `expected`; answers the last one.
std::string wait_for_bottom_line(const TmuxServer& server, const std::string& expected) {
    std::string line;
    for (int attempt = 0; attempt < 500; ++attempt) {
        line = bottom_line_of(plain_screen(server.capture()));
        if (line == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return line;
}

// Waits for the file the pane's shell writes after errtxt has ended.
std::string wait_for_file(const TempDirectory& directory, const std::string& name) {
    for (int attempt = 0; attempt < 500; ++attempt) {
        const std::string content = directory.read(name);
        if (!content.empty() && content.back() == '\n') return content;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return directory.read(name);
}

// The pane's command: errtxt view with a clean environment, its exit status
// written to a file afterwards; the pane stays while the test looks at it.
// `input`, when given, is a command whose output is piped into errtxt.
std::string view_command(const TempDirectory& directory, const std::string& key,
                         const std::string& environment = "", const std::string& input = "") {
    return (input.empty() ? "" : input + " | ") +
           "env -u DPATH -u NO_COLOR -u ERRTXT_MODULE_PATH -u ERRTXT_ENCODING LC_ALL=C "
           "TERM=screen " +
           environment + " '" + std::string(ERRTXT_PROGRAM) + "' view " + key + "; echo $? > '" +
           directory.str() + "/status'; exec sleep 600";
}

class ViewInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        tmux_ = find_tmux();
        if (tmux_.empty()) GTEST_SKIP() << "tmux is not installed";
        directory_.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
    }

    std::string tmux_;
    TempDirectory directory_;
};

TEST_F(ViewInTmux, ScrollResizeAndQuit) {
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "200")));

    // The help window fills the terminal: a viewport of 98 by 26 cells, the
    // picture errtxt show --screen --size 98x26 prints.
    expect_pane(server, "screen_long_100x30.txt");
    EXPECT_TRUE(has_colour(server.capture())) << "drawn in colour on a terminal that has it";

    // Three lines down, as in less.
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "j", "Down", "j"}).status, 0);
    expect_pane(server, "tmux_scrolled_100x30.txt");

    // The terminal shrinks: the help window and the viewport follow, and
    // the edit control keeps its first line.
    ASSERT_EQ(server.run({"resize-window", "-t", "view", "-x", "60", "-y", "15"}).status, 0);
    expect_pane(server, "tmux_resized_60x15.txt");
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "End"}).status, 0);
    expect_pane(server, "tmux_resized_60x15_end.txt");

    ASSERT_EQ(server.run({"send-keys", "-t", "view", "q"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
}

// Ctrl-C closes the viewport as q does: the status says the entry was shown.
TEST_F(ViewInTmux, CtrlCClosesLikeQ) {
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "200")));
    expect_pane(server, "screen_long_100x30.txt");
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "C-c"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
}

// As with less, a pipe on standard input does not take the keys' place:
// they are read from the terminal.
TEST_F(ViewInTmux, KeysFromTheTerminalWhenInputIsAPipe) {
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "200", "", "echo")));
    expect_pane(server, "screen_long_100x30.txt");
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "j", "Down", "j"}).status, 0);
    expect_pane(server, "tmux_scrolled_100x30.txt");
    EXPECT_EQ(directory_.read("status"), "") << "still running";
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "q"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
}

TEST_F(ViewInTmux, KeyNotFoundEndsWithStatusOneAndNoColourWhenAsked) {
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(78, 20, view_command(directory_, "999", "NO_COLOR=1")));
    expect_pane(server, "screen_not_found.txt");
    EXPECT_EQ(wait_for_bottom_line(server, "no entry for key '999' in ./ERROR.TXT"),
              "no entry for key '999' in ./ERROR.TXT");
    EXPECT_FALSE(has_colour(server.capture()));
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "Escape"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "1\n");
}

// The module ends the process when it cannot open the file; the terminal
// is given back first, so its words are there to read afterwards.
TEST_F(ViewInTmux, OpenFailureLeavesTheModulesWordsReadable) {
    const std::string path = directory_.str() + "/ERROR.TXT";
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(descriptor, F_OFD_SETLK, &lock), 0);

    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(78, 20, view_command(directory_, "101")));
    EXPECT_EQ(wait_for_file(directory_, "status"), "1\n");
    const std::string screen = server.wait_for_text("Exiting");
    EXPECT_NE(screen.find("Error opening input file\nExiting"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Error Text Retrieval"), std::string::npos)
        << "the full-screen display is gone:\n"
        << screen;
    close(descriptor);
}

// Text in other languages as written, in the terminal's own encoding: on a
// UTF-8 terminal the characters themselves and Unicode line characters for
// the frame and the bars; on an ASCII terminal the alternate character set,
// and '?' for each cell of a character it cannot show.
TEST_F(ViewInTmux, TextInTheTerminalsEncoding) {
    const std::string file =
        "200 Datei nicht gefunden \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f"
        "e\r\n"
        "   \xc3\x9c"
        "berpr\xc3\xbc"
        "fen Sie den Pfad. \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n"
        "---------\r\n";
    const struct {
        const char* locale;
        const char* golden;
        std::vector<std::string> rows;  // expected among the pane's rows
    } cases[] = {
        {"C.UTF-8",
         "tmux_text_utf8_60x12.txt",
         {"\xe2\x94\x82"
          "200 Datei nicht gefunden \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f"
          "e",
          "\xe2\x94\x82   \xc3\x9c"
          "berpr\xc3\xbc"
          "fen Sie den Pfad. \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"}},
        {"C",
         "tmux_text_ascii_60x12.txt",
         {"|200 Datei nicht gefunden ? Gr??e", "|   ?berpr?fen Sie den Pfad. ??????"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // A folder and a server of its own: the last case's server may
        // still be ending on its socket.
        TempDirectory directory;
        directory.write("ERROR.TXT", file);
        TmuxServer server(tmux_, directory);
        ASSERT_TRUE(server.start(
            60, 12, view_command(directory, "200", std::string("LC_ALL=") + c.locale)));
        // The help window shows before the module fills the viewport.
        for (const std::string& row : c.rows) {
            const std::string screen = server.wait_for_text(row);
            EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
        }
        expect_pane(server, c.golden);
        ASSERT_EQ(server.run({"send-keys", "-t", "view", "q"}).status, 0);
        EXPECT_EQ(wait_for_file(directory, "status"), "0\n");
    }
}

// A terminal whose type nobody knows cannot be drawn on either.
TEST_F(ViewInTmux, UnknownTerminalType) {
    // The terminal library keeps what it allocated for a terminal it could
    // not set up; under the leak checker of sanitized builds that is its own
    // leak, not the program's.
    const std::string suppressions = directory_.write("lsan.supp", "leak:libtinfo.so\n");
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(
        server.start(78, 20,
                     view_command(directory_, "101",
                                  "TERM=nonesuch LSAN_OPTIONS=suppressions=" + suppressions)));
    EXPECT_EQ(wait_for_file(directory_, "status"), "2\n");
    const std::string screen = server.wait_for_text("errtxt: ");
    EXPECT_NE(screen.find("errtxt: cannot use the terminal (TERM=nonesuch)\n"), std::string::npos)
        << screen;
}

// less's habits: a search each way and one that finds nothing, the help
// screen, half pages, a stray Alt-key that does not close, the mouse wheel
// (the bytes a terminal sends for it), and a lone Esc that does. The bottom
// line tells where the view is.
TEST_F(ViewInTmux, SearchHelpHalfPagesWheelAndStrayKeys) {
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "200")));
    const auto keys = [&](const std::vector<std::string>& keys) {
        std::vector<std::string> args{"send-keys", "-t", "view"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_EQ(server.run(args).status, 0);
    };
    // 41 lines, 25 rows of text: the first search finds Line 30 and shows
    // it as far up as the last page lets it.
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 1-25/41 60%"),
              "200 in ERROR.TXT: lines 1-25/41 60%");
    keys({"/", "L", "i", "n", "e", " ", "3"});
    EXPECT_EQ(wait_for_bottom_line(server, "/Line 3"), "/Line 3");
    keys({"Enter"});
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 17-41/41 100% (END)"),
              "200 in ERROR.TXT: lines 17-41/41 100% (END)");
    EXPECT_NE(server.capture().find("\033[7mLine 3"), std::string::npos)
        << "the match highlighted:\n"
        << server.capture();
    keys({"?", "L", "i", "n", "e", " ", "0", "5", "Enter"});
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 6-30/41 73%"),
              "200 in ERROR.TXT: lines 6-30/41 73%");
    keys({"/", "n", "o", "n", "e", "s", "u", "c", "h", "Enter"});
    EXPECT_EQ(wait_for_bottom_line(server, "Pattern not found"), "Pattern not found");

    keys({"h"});
    // The help scrolls to its last line; the screen is whole.
    EXPECT_NE(server.wait_for_text("errtxt view: keys, as in less").find("a line down"),
              std::string::npos);
    keys({"G"});
    EXPECT_NE(server.wait_for_text("q  Q  Esc  Ctrl-C").find("this help"), std::string::npos);
    keys({"q"});
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 6-30/41 73%"),
              "200 in ERROR.TXT: lines 6-30/41 73%");

    // Half a page of 25 rows is 12 lines.
    keys({"d"});
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 17-41/41 100% (END)"),
              "200 in ERROR.TXT: lines 17-41/41 100% (END)");
    keys({"C-u"});
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 5-29/41 70%"),
              "200 in ERROR.TXT: lines 5-29/41 70%");
    keys({"3", "j"});
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 8-32/41 78%"),
              "200 in ERROR.TXT: lines 8-32/41 78%");

    // Alt-j: Esc and j at once.
    keys({"M-j"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(directory_.read("status"), "") << "Alt-j did not close the viewer";
    EXPECT_EQ(bottom_line_of(plain_screen(server.capture())),
              "200 in ERROR.TXT: lines 8-32/41 78%");

    // The wheel as a terminal reports it (X10 mouse: ESC [ M, the button
    // 64 or 65 plus 32, the column and the row plus 32): three lines a turn.
    ASSERT_EQ(
        server.run({"send-keys", "-t", "view", "-H", "1b", "5b", "4d", "60", "21", "21"}).status,
        0);
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 5-29/41 70%"),
              "200 in ERROR.TXT: lines 5-29/41 70%");
    ASSERT_EQ(
        server.run({"send-keys", "-t", "view", "-H", "1b", "5b", "4d", "61", "21", "21"}).status,
        0);
    EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 8-32/41 78%"),
              "200 in ERROR.TXT: lines 8-32/41 78%");

    keys({"Escape"});
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
}

// A UTF-8 terminal: the pattern typed as the terminal sends it, decoded;
// -i ignores the case of a lower-case pattern, as less -i.
TEST_F(ViewInTmux, SearchTypedInUtf8IgnoringCase) {
    directory_.write("ERROR.TXT",
                     "300 Deutsch\r\n   Die Gr\xc3\xb6\xc3\x9f"
                     "e\r\n---------\r\n");
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(60, 15, view_command(directory_, "-i 300", "LC_ALL=C.UTF-8")));
    EXPECT_EQ(wait_for_bottom_line(server, "300 in ERROR.TXT: lines 1-2/2 100% (END)"),
              "300 in ERROR.TXT: lines 1-2/2 100% (END)");
    ASSERT_EQ(server
                  .run({"send-keys", "-t", "view", "-l",
                        "/gr\xc3\xb6\xc3\x9f"
                        "e"})
                  .status,
              0);
    EXPECT_EQ(wait_for_bottom_line(server,
                                   "/gr\xc3\xb6\xc3\x9f"
                                   "e"),
              "/gr\xc3\xb6\xc3\x9f"
              "e");
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "Enter"}).status, 0);
    EXPECT_EQ(wait_for_bottom_line(server, "300 in ERROR.TXT: lines 1-2/2 100% (END)"),
              "300 in ERROR.TXT: lines 1-2/2 100% (END)");
    EXPECT_NE(server.capture().find("\033[7mGr\xc3\xb6\xc3\x9f"
                                    "e"),
              std::string::npos)
        << "the match highlighted:\n"
        << server.capture();
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "q"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
}

// --file in the terminal viewer as well.
TEST_F(ViewInTmux, FileOfAnotherName) {
    directory_.write("texts/other.msg", "101 From another file\r\n   Its text.\r\n");
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "--file texts/other.msg 101")));
    EXPECT_NE(server.wait_for_text("101 From another file").find("   Its text."),
              std::string::npos);
    EXPECT_EQ(wait_for_bottom_line(server, "101 in texts/other.msg: lines 1-2/2 100% (END)"),
              "101 in texts/other.msg: lines 1-2/2 100% (END)");
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "q"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
}

// A terminal that cannot move its cursor cannot show a screen.
TEST_F(ViewInTmux, TerminalWithoutCursorAddressing) {
    for (const char* type : {"dumb"}) {
        TempDirectory directory;
        directory.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
        TmuxServer server(tmux_, directory);
        ASSERT_TRUE(
            server.start(160, 20, view_command(directory, "101", std::string("TERM=") + type)));
        EXPECT_EQ(wait_for_file(directory, "status"), "2\n") << type;
        const std::string screen = server.wait_for_text("errtxt: ");
        EXPECT_NE(screen.find(std::string("errtxt: the terminal (TERM=") + type +
                              ") cannot move its cursor, which view needs; use errtxt show\n"),
                  std::string::npos)
            << screen;
    }
}

// The process running in the pane under the pane's shell.
pid_t viewer_process(const TmuxServer& server) {
    const std::string shell =
        server.run({"display-message", "-p", "-t", "view", "#{pane_pid}"}).out;
    const std::string pid = shell.substr(0, shell.find('\n'));
    for (int attempt = 0; attempt < 250; ++attempt) {
        std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
        pid_t child = 0;
        if (children >> child) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// A hang-up (the terminal window closed), a termination and an interrupt
// from outside: the terminal is given back, and the process ends as the
// signal ends it, which its shell reports as 128 + the signal.
TEST_F(ViewInTmux, SignalsRestoreTheTerminal) {
    struct SignalCase {
        int signal_number;
        const char* status;
    };
    for (const SignalCase& c :
         {SignalCase{SIGHUP, "129\n"}, SignalCase{SIGTERM, "143\n"}, SignalCase{SIGINT, "130\n"}}) {
        TempDirectory directory;
        directory.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
        TmuxServer server(tmux_, directory);
        const std::string command =
            "env -u DPATH -u ERRTXT_MODULE_PATH LC_ALL=C TERM=screen '" +
            std::string(ERRTXT_PROGRAM) + "' view 200; echo $? > '" + directory.str() +
            "/status.part'; stty -a > '" + directory.str() + "/stty'; mv '" + directory.str() +
            "/status.part' '" + directory.str() + "/status'; exec sleep 600";
        ASSERT_TRUE(server.start(100, 30, command));
        EXPECT_EQ(wait_for_bottom_line(server, "200 in ERROR.TXT: lines 1-25/41 60%"),
                  "200 in ERROR.TXT: lines 1-25/41 60%");
        const pid_t viewer = viewer_process(server);
        ASSERT_GT(viewer, 0);
        ASSERT_EQ(kill(viewer, c.signal_number), 0);
        EXPECT_EQ(wait_for_file(directory, "status"), c.status) << c.signal_number;
        const std::string modes = directory.read("stty");
        EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
        EXPECT_EQ(modes.find("-icanon"), std::string::npos) << modes;
        EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
        EXPECT_EQ(modes.find("-echo "), std::string::npos) << modes;
        EXPECT_EQ(modes.find("intr = <undef>"), std::string::npos)
            << "Ctrl-C given back: " << modes;
        EXPECT_EQ(plain_screen(server.capture()).find("Error Text Retrieval"), std::string::npos)
            << "the full-screen display is gone";
    }
}

// Without a terminal on standard output there is nothing to draw on.
TEST(ViewCommand, NeedsATerminal) {
    TempDirectory directory;
    directory.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
    ProgramOptions options;
    options.directory = directory.str();
    options.unset_env = {"DPATH", "ERRTXT_ENCODING"};
    options.set_env = {{"TERM", "screen"}};
    const ProgramRun run = run_program(ERRTXT_PROGRAM, {"view", "101"}, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "errtxt: view needs a terminal on standard output; use errtxt show\n");

    const ProgramRun bad_size =
        run_program(ERRTXT_PROGRAM, {"view", "--size", "10x2", "101"}, options);
    EXPECT_EQ(bad_size.status, 2);
    EXPECT_EQ(bad_size.err,
              "errtxt: --size 10x2: give the viewport as COLSxROWS, 10 to 500 columns by 3 to "
              "200 rows\nRun 'errtxt view --help' for its options and arguments.\n");
    const ProgramRun bad_encoding =
        run_program(ERRTXT_PROGRAM, {"view", "--encoding", "no-such-code", "101"}, options);
    EXPECT_EQ(bad_encoding.status, 2);
    EXPECT_EQ(bad_encoding.err,
              "errtxt: unknown encoding 'no-such-code' (auto, UTF-8, CP437 or any name iconv "
              "knows)\n");
    EXPECT_EQ(run_program(ERRTXT_PROGRAM, {"view"}, options).status, 2) << "a key is needed";
    EXPECT_EQ(run_program(ERRTXT_PROGRAM, {"view", "100", "101"}, options).status, 2)
        << "one key only";
}

// A terminal to draw on but none to read keys from: standard output is a
// pseudo-terminal that the program's session does not own, standard input
// is not a terminal, and the session has no terminal of its own (/dev/tty).
TEST(ViewCommand, NeedsATerminalToReadKeysFrom) {
    TempDirectory directory;
    directory.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
    ProgramOptions options;
    options.directory = directory.str();
    options.unset_env = {"DPATH"};
    options.set_env = {{"TERM", "screen"}};
    const ProgramRun run = run_program_in_terminal(ERRTXT_PROGRAM, {"view", "101"}, options);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "errtxt: view needs a terminal to read keys from: /dev/tty: No such device or "
              "address\n");
}

// The libraries a run loaded, from the dynamic loader's own log
// (LD_DEBUG=libs, written to `prefix`.PID files), each file name once.
std::string loaded_libraries(const TempDirectory& directory, const std::string& prefix) {
    std::string log;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path()))
        if (entry.path().filename().string().rfind(prefix + ".", 0) == 0)
            log += directory.read(entry.path().filename().string());
    return log;
}

bool names_terminal_library(const std::string& log) {
    return log.find("libncurses") != std::string::npos || log.find("libtinfo") != std::string::npos;
}

// The commands that run without a terminal, each with the loader's log of
// what it loaded. The log names the C library in every run, so an empty
// log cannot pass for a clean one.
std::vector<std::pair<std::string, std::string>> loader_logs_of_commands() {
    TempDirectory directory;
    directory.write("ERROR.TXT", read_file_bytes(golden_path("ERROR.TXT")));
    const std::vector<std::vector<std::string>> commands = {
        {"--version"},
        {"--help"},
        {"lookup", "ERROR.TXT", "100"},
        {"show", "100"},
        {"show", "--screen", "100"},
        {"check", "ERROR.TXT"},
        {"list", "ERROR.TXT"},
        {"view", "100"},  // without a terminal: refused before the front end is loaded
    };
    std::vector<std::pair<std::string, std::string>> logs;
    int number = 0;
    for (const auto& args : commands) {
        const std::string prefix = "libs" + std::to_string(++number);
        ProgramOptions options;
        options.directory = directory.str();
        options.unset_env = {"DPATH", "ERRTXT_MODULE_PATH"};
        options.set_env = {{"LD_DEBUG", "libs"},
                           {"LD_DEBUG_OUTPUT", directory.str() + "/" + prefix}};
        run_program(ERRTXT_PROGRAM, args, options);
        std::string log = loaded_libraries(directory, prefix);
        EXPECT_NE(log.find("libc.so"), std::string::npos) << args[0] << ": no loader log";
        logs.emplace_back(args[0], std::move(log));
    }
    return logs;
}

bool names_shared_cxx_runtime(const std::string& log) {
    return log.find("libstdc++") != std::string::npos || log.find("libgcc_s") != std::string::npos;
}

// Only view loads the terminal library: the commands that never draw start
// without it.
TEST(TerminalLibrary, OnlyViewLoadsIt) {
    for (const auto& [command, log] : loader_logs_of_commands())
        EXPECT_FALSE(names_terminal_library(log)) << command << " loaded the terminal library";
}

// Built with the C++ run time linked in (ERRTXT_STATIC_RUNTIME), no command
// loads libstdc++.so or libgcc_s.so: not the program, not the platform
// library, not the module that show loads.
TEST(CxxRuntime, NoCommandLoadsTheSharedOne) {
    if (!ERRTXT_STATIC_RUNTIME_BUILD) GTEST_SKIP() << "built with the shared C++ run time";
    for (const auto& [command, log] : loader_logs_of_commands())
        EXPECT_FALSE(names_shared_cxx_runtime(log)) << command << " loaded the shared C++ run time";
}

TEST_F(ViewInTmux, ViewLoadsTheTerminalFrontEnd) {
    TmuxServer server(tmux_, directory_);
    const std::string environment = "LD_DEBUG=libs LD_DEBUG_OUTPUT='" + directory_.str() + "/libs'";
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "200", environment)));
    expect_pane(server, "screen_long_100x30.txt");
    ASSERT_EQ(server.run({"send-keys", "-t", "view", "q"}).status, 0);
    EXPECT_EQ(wait_for_file(directory_, "status"), "0\n");
    const std::string log = loaded_libraries(directory_, "libs");
    EXPECT_NE(log.find("errtxt-terminal.so"), std::string::npos);
    EXPECT_TRUE(names_terminal_library(log));
    if (ERRTXT_STATIC_RUNTIME_BUILD) {
        EXPECT_FALSE(names_shared_cxx_runtime(log));
    }
}

// The primary button as the terminal reports it (X10 mouse: ESC [ M, the
// button plus 32, the column and the row plus 33): pressed on the entry's
// first cell and released on its third, the cells between are selected and
// drawn highlighted.
TEST_F(ViewInTmux, MousePressAndReleaseSelect) {
    TmuxServer server(tmux_, directory_);
    ASSERT_TRUE(server.start(100, 30, view_command(directory_, "100")));
    server.wait_for_text("100 Printer out of paper");
    const auto mouse = [&](const char* button, const char* column, const char* row) {
        ASSERT_EQ(
            server.run({"send-keys", "-t", "view", "-H", "1b", "5b", "4d", button, column, row})
                .status,
            0);
    };
    mouse("20", "22", "23");  // pressed at column 1, row 2
    mouse("23", "24", "23");  // released at column 3
    // The entry's line: reverse video on before "100" and off right after.
    const auto selected = [](const std::string& screen) {
        const std::size_t at = screen.find("100\x1b[0m");
        if (at == std::string::npos) return false;
        const std::size_t line = screen.rfind('\n', at);
        const std::size_t reverse = screen.find("\x1b[7m", line == std::string::npos ? 0 : line);
        return reverse != std::string::npos && reverse < at;
    };
    std::string screen;
    for (int attempt = 0; attempt < 100 && !selected(screen); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen = server.capture();
    }
    EXPECT_TRUE(selected(screen)) << screen;
    server.run({"send-keys", "-t", "view", "q"});
}

}  // namespace
