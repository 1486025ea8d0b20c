#include "lsp/server_loop.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

namespace lsp {

namespace {

bool write_all(int output, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(output, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Whether input waits, within `timeout` milliseconds (-1: as long as it
// takes). The end of the input, or an error on it, counts as input: the
// read then tells which.
bool input_waits(int input, int timeout) {
    pollfd wanted{input, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&wanted, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        return ready != 0;
    }
}

class Loop {
public:
    Loop(int input, int output, const ServerSettings& settings)
        : input_(input),
          output_(output),
          reader_(largest_message(settings)),
          server_(settings, [this](const std::string& body) {
              if (!failed_ && !write_all(output_, framed(body))) failed_ = true;
          }) {}

    int run() {
        while (!done()) {
            if (!server_.has_pending()) {
                if (input_waits(input_, -1)) read_once();
                continue;
            }
            const std::string uri = server_.analyse_pending();
            // What came during the analysis first: a change to the document
            // makes the result outdated, and it is not published.
            for (int reads = 0; !done() && reads < MAX_READS_BETWEEN && input_waits(input_, 0);
                 ++reads)
                read_once();
            if (!done()) server_.publish(uri);
        }
        return server_.exit_requested() ? server_.exit_status() : 1;
    }

private:
    // Reads between an analysis and its publication at most: a client that
    // never stops sending still gets its diagnostics.
    static constexpr int MAX_READS_BETWEEN = 64;

    bool done() const { return ended_ || failed_ || server_.exit_requested(); }

    void read_once() {
        char block[65536];
        const ssize_t count = ::read(input_, block, sizeof block);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (count <= 0) {
            ended_ = true;
            return;
        }
        reader_.feed(std::string_view(block, static_cast<std::size_t>(count)));
        Frame frame;
        while (!done() && reader_.next(frame)) server_.handle(frame);
    }

    int input_, output_;
    FrameReader reader_;
    LanguageServer server_;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace

std::size_t largest_message(const ServerSettings& settings) {
    // Room for a document of the size limit with every byte escaped, so that
    // one over it is still read and answered with its diagnostic; never less
    // than 16 MiB, never more than 1 GiB.
    const std::size_t floor = std::size_t{16} << 20, ceiling = std::size_t{1} << 30;
    const std::size_t wanted = settings.max_size > ceiling / 2 ? ceiling : settings.max_size * 2;
    return std::clamp(wanted + (std::size_t{1} << 20), floor, ceiling);
}

int run_server(int input, int output, const ServerSettings& settings) {
    // A client that goes away shows as a failed write, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    Loop loop(input, output, settings);
    return loop.run();
}

}  // namespace lsp
