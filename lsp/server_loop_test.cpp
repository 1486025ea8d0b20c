#include "lsp/server_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lsp {
namespace {

using Json = nlohmann::json;

std::string message(Json body) {
    body["jsonrpc"] = "2.0";
    return framed(body.dump());
}

// The server on a pair of pipes, run in a thread, with the client's ends.
class PipeServer {
public:
    PipeServer() {
        EXPECT_EQ(::pipe(to_server_), 0);
        EXPECT_EQ(::pipe(from_server_), 0);
        status_ = std::async(std::launch::async, [this] {
            const int status = run_server(to_server_[0], from_server_[1], ServerSettings{});
            ::close(from_server_[1]);
            return status;
        });
    }
    ~PipeServer() {
        close_input();
        if (status_.valid()) status_.wait();
        ::close(to_server_[0]);
        ::close(from_server_[0]);
    }

    void write(const std::string& bytes) {
        ASSERT_EQ(::write(to_server_[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void close_input() {
        if (to_server_[1] >= 0) ::close(to_server_[1]);
        to_server_[1] = -1;
    }
    int status() { return status_.get(); }

    // Messages from the server until one satisfies `enough`, or its output ends.
    std::vector<Json> read_until(const std::function<bool(const Json&)>& enough) {
        std::vector<Json> messages;
        Frame frame;
        char block[4096];
        for (;;) {
            while (reader_.next(frame)) {
                messages.push_back(Json::parse(frame.body));
                if (enough(messages.back())) return messages;
            }
            const ssize_t count = ::read(from_server_[0], block, sizeof block);
            if (count <= 0) return messages;
            reader_.feed(std::string_view(block, static_cast<std::size_t>(count)));
        }
    }

private:
    int to_server_[2] = {-1, -1};
    int from_server_[2] = {-1, -1};
    FrameReader reader_{1 << 20};
    std::future<int> status_;
};

auto response_to(int id) {
    return [id](const Json& message) { return message.contains("id") && message["id"] == id; };
}

const Json INITIALIZE = {
    {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}};

TEST(ServerLoop, FramesSplitAcrossWritesAndManyInOneAreAllAnswered) {
    PipeServer server;
    const std::string initialize = message(INITIALIZE);
    server.write(initialize.substr(0, 7));
    server.write(initialize.substr(7, 20));
    server.write(initialize.substr(27));
    EXPECT_EQ(server.read_until(response_to(1)).back()["result"]["serverInfo"]["name"], "errtxt");

    const std::string uri = "file:///nowhere/ERROR.TXT";
    std::string several = message({{"method", "initialized"}, {"params", Json::object()}});
    several += message({{"method", "textDocument/didOpen"},
                        {"params",
                         {{"textDocument",
                           {{"uri", uri},
                            {"languageId", "errtxt"},
                            {"version", 1},
                            {"text", "A1 a\nB2 b\n---------\n"}}}}}});
    several += "Content-Length: 3\r\n\r\n{{{";  // not JSON: answered, and the rest goes on
    several += message({{"id", 2}, {"method", "no/such"}});
    server.write(several);
    const std::vector<Json> answers = server.read_until(response_to(2));
    bool parse_error = false, published = false;
    for (const Json& answer : answers) {
        if (answer.contains("error") && answer["error"]["code"] == PARSE_ERROR) parse_error = true;
        if (answer.value("method", "") == "textDocument/publishDiagnostics") published = true;
    }
    EXPECT_TRUE(parse_error);
    EXPECT_EQ(answers.back()["error"]["code"], METHOD_NOT_FOUND);
    if (!published)
        server.read_until([](const Json& message) {
            return message.value("method", "") == "textDocument/publishDiagnostics";
        });

    server.write(message({{"id", 3}, {"method", "shutdown"}}) + message({{"method", "exit"}}));
    EXPECT_TRUE(server.read_until(response_to(3)).back()["result"].is_null());
    EXPECT_EQ(server.status(), 0);
}

TEST(ServerLoop, ExitWithoutShutdownEndsWithOne) {
    PipeServer server;
    server.write(message(INITIALIZE) + message({{"method", "exit"}}));
    EXPECT_EQ(server.status(), 1);
}

TEST(ServerLoop, TheEndOfTheInputEndsTheServer) {
    PipeServer server;
    server.write(message(INITIALIZE) + "Content-Length: 100\r\n\r\n{\"half");
    server.read_until(response_to(1));
    server.close_input();
    EXPECT_EQ(server.status(), 1);
}

}  // namespace
}  // namespace lsp
