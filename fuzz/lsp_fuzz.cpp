// The language server on any client: a document of any bytes, edits and
// requests at any places, and any bytes as frames. Every message the
// server sends is JSON in UTF-8, every request gets one answer, and nothing
// crashes or waits.
//
// Input: a byte of choices (bit 0-1 the position encoding offered: none,
// UTF-8, UTF-32, UTF-16; bit 2 relatedInformation; bit 3 markdown hovers;
// bit 4 hierarchical symbols; bit 5 the encoding CP437), a seed byte, a
// 16-bit length and that many bytes of document text, then the bytes of the
// client's stream, fed in pieces, with the scripted requests between them.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_input.h"
#include "lsp/language_server.h"

namespace {

using Json = nlohmann::json;

std::string body(Json message) {
    message["jsonrpc"] = "2.0";
    // Bytes that are not UTF-8 become U+FFFD, as a client's JSON would hold.
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t flags = input.byte();
    FuzzChoices choices(input.byte());
    const std::string text = input.bytes(input.number16());

    // The ids of the scripted requests that got their answer; the stream's
    // own messages may carry any ids.
    std::set<std::string> answered;
    lsp::ServerSettings settings;
    settings.max_size = 1 << 16;
    if ((flags & 0x20) != 0) settings.encoding = "CP437";
    lsp::LanguageServer server(settings, [&answered](const std::string& sent) {
        Json message;
        try {
            message = Json::parse(sent);
        } catch (const Json::exception&) {
            fuzz_check(false, "the server sends UTF-8 JSON");
        }
        fuzz_check(message.is_object() && message["jsonrpc"] == "2.0", "a JSON-RPC message");
        if (message.contains("id") && message["id"].is_string())
            answered.insert(message["id"].get<std::string>());
    });
    int requests = 0;
    auto send = [&server](const std::string& text) {
        server.handle({lsp::Frame::Kind::BODY, text});
    };
    auto request = [&](const std::string& method, Json params) {
        send(body({{"id", "scripted " + std::to_string(++requests)},
                   {"method", method},
                   {"params", std::move(params)}}));
    };

    Json capabilities = Json::object();
    const char* offers[] = {nullptr, "utf-8", "utf-32", "utf-16"};
    if (offers[flags & 3] != nullptr)
        capabilities["general"]["positionEncodings"] = Json::array({offers[flags & 3]});
    capabilities["textDocument"]["publishDiagnostics"]["relatedInformation"] = (flags & 4) != 0;
    if ((flags & 8) != 0) capabilities["textDocument"]["hover"]["contentFormat"] = {"markdown"};
    capabilities["textDocument"]["documentSymbol"]["hierarchicalDocumentSymbolSupport"] =
        (flags & 0x10) != 0;
    request("initialize", {{"capabilities", capabilities}});
    const std::string uri = "untitled:ERROR.TXT";
    send(body({{"method", "textDocument/didOpen"},
               {"params",
                {{"textDocument",
                  {{"uri", uri}, {"languageId", "errtxt"}, {"version", 1}, {"text", text}}}}}}));

    auto position = [&choices] {
        return Json{{"line", choices.below(40)}, {"character", choices.below(300)}};
    };
    const Json document = {{"uri", uri}};
    lsp::FrameReader reader(1 << 16);
    lsp::Frame frame;
    int version = 1;
    while (!input.used_up() && !server.exit_requested()) {
        reader.feed(input.bytes(1 + choices.below(64)));
        while (reader.next(frame) && !server.exit_requested()) server.handle(frame);
        switch (choices.below(8)) {
            case 0:
                request("textDocument/hover",
                        {{"textDocument", document}, {"position", position()}});
                break;
            case 1:
                request("textDocument/definition",
                        {{"textDocument", document}, {"position", position()}});
                break;
            case 2:
                request("textDocument/codeAction",
                        {{"textDocument", document},
                         {"range", {{"start", position()}, {"end", position()}}},
                         {"context", {{"diagnostics", Json::array()}}}});
                break;
            case 3: request("textDocument/documentSymbol", {{"textDocument", document}}); break;
            case 4:
                send(body({{"method", "textDocument/didChange"},
                           {"params",
                            {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                             {"contentChanges",
                              {{{"range", {{"start", position()}, {"end", position()}}},
                                {"text", text.substr(0, choices.below(8))}}}}}}}));
                break;
            default: break;
        }
        if (server.has_pending()) server.publish(server.analyse_pending());
    }
    for (int id = 1; id <= requests && !server.exit_requested(); ++id)
        fuzz_check(answered.count("scripted " + std::to_string(id)) == 1,
                   "every request is answered");
    return 0;
}
