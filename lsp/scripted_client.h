// A client for tests and benchmarks: it hands the server messages as
// frames, keeps what the server sends, and runs the analysis the loop
// would run between reads.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/language_server.h"

namespace lsp {

class ScriptedClient {
public:
    using Json = nlohmann::json;

    explicit ScriptedClient(ServerSettings settings = {})
        : server_(std::move(settings), [this](const std::string& text) {
              // Whatever the server sends must be JSON in UTF-8: parsing
              // rejects anything else.
              received_.push_back(Json::parse(text));
          }) {}

    LanguageServer& server() { return server_; }
    std::vector<Json>& received() { return received_; }

    void send_frame(const Frame& frame) { server_.handle(frame); }
    void send_body(const std::string& body) { server_.handle({Frame::Kind::BODY, body}); }
    void notify(const std::string& method, Json params) {
        send_body(
            Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump());
    }
    // The response to a request.
    Json request(const std::string& method, Json params) {
        const int id = ++last_id_;
        send_body(
            Json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}
                .dump());
        for (auto it = received_.rbegin(); it != received_.rend(); ++it)
            if (it->contains("id") && (*it)["id"] == id) return *it;
        return nullptr;
    }

    Json initialize(Json capabilities, Json options = nullptr) {
        Json params = {{"processId", nullptr}, {"capabilities", std::move(capabilities)}};
        if (!options.is_null()) params["initializationOptions"] = std::move(options);
        Json answer = request("initialize", std::move(params));
        notify("initialized", Json::object());
        return answer;
    }

    void open(const std::string& uri, const std::string& text, int version = 1) {
        notify("textDocument/didOpen",
               {{"textDocument",
                 {{"uri", uri}, {"languageId", "errtxt"}, {"version", version}, {"text", text}}}});
    }
    void change(const std::string& uri, int version, const std::string& text) {
        notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                          {"contentChanges", {{{"text", text}}}}});
    }

    // What the loop does when no input waits: every pending document
    // analysed and published.
    void settle() {
        while (server_.has_pending()) server_.publish(server_.analyse_pending());
    }

    // The diagnostics published last for a document; null when none were.
    const Json& last_published(const std::string& uri) const {
        static const Json NONE = nullptr;
        for (auto it = received_.rbegin(); it != received_.rend(); ++it)
            if (it->value("method", "") == "textDocument/publishDiagnostics" &&
                (*it)["params"]["uri"] == uri)
                return (*it)["params"];
        return NONE;
    }
    std::size_t count_published() const {
        std::size_t count = 0;
        for (const Json& message : received_)
            if (message.value("method", "") == "textDocument/publishDiagnostics") ++count;
        return count;
    }

private:
    LanguageServer server_;
    std::vector<Json> received_;
    int last_id_ = 0;
};

}  // namespace lsp
