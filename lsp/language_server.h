// The language server for error text files: the protocol's lifecycle, the
// open documents and the requests, over JSON-RPC 2.0 messages. It reads
// nothing and writes nothing itself: the loop (server_loop.h) feeds it the
// frames read from the client and sends what it hands back.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/document.h"
#include "lsp/message_framing.h"
#include "lsp/position_encoding.h"

namespace lsp {

// The codes JSON-RPC 2.0 and the protocol give errors.
inline constexpr int PARSE_ERROR = -32700;
inline constexpr int INVALID_REQUEST = -32600;
inline constexpr int METHOD_NOT_FOUND = -32601;
inline constexpr int INVALID_PARAMS = -32602;
inline constexpr int INTERNAL_ERROR = -32603;
inline constexpr int SERVER_NOT_INITIALIZED = -32002;

struct ServerSettings {
    std::string encoding = "auto";                 // as --encoding takes it
    std::vector<std::string> warnings;             // -W values without the -W: "no-lone-cr"
    std::size_t max_size = std::size_t{64} << 20;  // the largest document analysed
};

class LanguageServer {
public:
    // `send` takes each message's JSON text (UTF-8) to frame and write.
    LanguageServer(ServerSettings settings, std::function<void(const std::string&)> send);

    // Handles one frame from the client.
    void handle(const Frame& frame);

    bool exit_requested() const { return exit_requested_; }
    // 0 after shutdown, 1 when the client left without it.
    int exit_status() const { return shutdown_ ? 0 : 1; }

    // Documents whose diagnostics are not yet published for their version.
    bool has_pending() const { return !pending_.empty(); }
    // Analyses the next such document (if its version is not yet analysed)
    // and answers its URI. The loop then handles the input that came
    // meanwhile and publishes: a document changed since is left pending,
    // so that a result for an outdated version is never sent.
    std::string analyse_pending();
    void publish(const std::string& uri);

private:
    using Json = nlohmann::json;
    void handle_message(const Json& message);
    void handle_request(const Json& id, const std::string& method, const Json& params);
    void handle_notification(const std::string& method, const Json& params);
    Json initialize(const Json& params);
    void apply_settings(const Json& settings);
    void did_open(const Json& params);
    void did_change(const Json& params);
    void did_close(const Json& params);
    Json hover(const Json& params);
    Json document_symbols(const Json& params);
    Json code_actions(const Json& params);
    Json definition(const Json& params);

    Document& document_of(const Json& params);
    AnalysisChoice choice() const;
    std::size_t offset_member(const Snapshot& snapshot, const Json& params, const char* name) const;
    Json diagnostic_json(const std::string& uri, const Snapshot& snapshot,
                         const DocumentDiagnostic& diagnostic) const;
    void respond(const Json& id, Json result);
    void respond_error(const Json& id, int code, const std::string& message);
    void notify(const std::string& method, Json params);
    void show_message(int type, const std::string& text);

    ServerSettings settings_;
    std::function<void(const std::string&)> send_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exit_requested_ = false;
    PositionEncoding encoding_ = PositionEncoding::UTF16;
    bool related_information_ = false;
    bool markdown_hover_ = false;
    bool hierarchical_symbols_ = false;
    std::map<std::string, std::unique_ptr<Document>> documents_;
    std::vector<std::string> pending_;  // URIs, in the order they changed
};

}  // namespace lsp
