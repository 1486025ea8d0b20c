#include "lsp/language_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>

#include "lsp/document_uri.h"
#include "lsp/entry_features.h"
#include "lsp/protocol_json.h"

namespace lsp {

namespace {

using Json = nlohmann::json;

// A parameter the request lacks or holds in the wrong form.
struct BadParams {
    std::string message;
};

const Json& member(const Json& object, const char* name) {
    if (!object.is_object()) throw BadParams{"the parameters are not an object"};
    auto found = object.find(name);
    if (found == object.end()) throw BadParams{std::string("'") + name + "' is missing"};
    return *found;
}

std::string string_member(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_string()) throw BadParams{std::string("'") + name + "' is not a string"};
    return value.get<std::string>();
}

std::int64_t integer_member(const Json& object, const char* name) {
    const Json& value = member(object, name);
    if (!value.is_number_integer())
        throw BadParams{std::string("'") + name + "' is not an integer"};
    return value.get<std::int64_t>();
}

Position position_member(const Json& object, const char* name) {
    const Json& value = member(object, name);
    const std::int64_t line = integer_member(value, "line");
    const std::int64_t character = integer_member(value, "character");
    if (line < 0 || character < 0 || line > UINT32_MAX || character > UINT32_MAX)
        throw BadParams{"a position is out of range"};
    return {static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(character)};
}

// The value at a path of names, or null.
const Json* at_path(const Json& object, std::initializer_list<const char*> names) {
    const Json* here = &object;
    for (const char* name : names) {
        if (!here->is_object()) return nullptr;
        auto found = here->find(name);
        if (found == here->end()) return nullptr;
        here = &*found;
    }
    return here;
}

bool flag_at(const Json& object, std::initializer_list<const char*> names) {
    const Json* value = at_path(object, names);
    return value != nullptr && value->is_boolean() && value->get<bool>();
}

// The file's bytes for a file: URI, when it is a regular file within the
// size limit; the auto rule learns the file's encoding from them.
std::optional<std::string> disk_bytes(const std::string& uri, std::size_t limit) {
    std::string path;
    if (!path_of_file_uri(uri, path)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<unsigned long long>(status.st_size) <= limit) {
        std::string read_bytes;
        char block[65536];
        bool failed = false;
        for (;;) {
            const ssize_t count = ::read(fd, block, sizeof block);
            if (count > 0) {
                read_bytes.append(block, static_cast<std::size_t>(count));
                if (read_bytes.size() > limit) failed = true;
                if (failed) break;
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                failed = true;
                break;
            }
        }
        if (!failed) bytes = std::move(read_bytes);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

LanguageServer::LanguageServer(ServerSettings settings,
                               std::function<void(const std::string&)> send)
    : settings_(std::move(settings)), send_(std::move(send)) {}

void LanguageServer::respond(const Json& id, Json result) {
    send_(Json{{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}.dump(
        -1, ' ', false, Json::error_handler_t::replace));
}

void LanguageServer::respond_error(const Json& id, int code, const std::string& message) {
    send_(Json{{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}
              .dump(-1, ' ', false, Json::error_handler_t::replace));
}

void LanguageServer::notify(const std::string& method, Json params) {
    send_(Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump(
        -1, ' ', false, Json::error_handler_t::replace));
}

void LanguageServer::show_message(int type, const std::string& text) {
    notify("window/showMessage", {{"type", type}, {"message", "errtxt: " + text}});
}

void LanguageServer::handle(const Frame& frame) {
    switch (frame.kind) {
        case Frame::Kind::MALFORMED:
            respond_error(nullptr, PARSE_ERROR, "a message header without a valid Content-Length");
            return;
        case Frame::Kind::TOO_LARGE:
            respond_error(nullptr, INVALID_REQUEST, "a message too large to read: passed over");
            return;
        case Frame::Kind::BODY: break;
    }
    Json message;
    try {
        message = Json::parse(frame.body);
    } catch (const Json::exception& error) {
        respond_error(nullptr, PARSE_ERROR, std::string("not JSON: ") + error.what());
        return;
    }
    handle_message(message);
}

void LanguageServer::handle_message(const Json& message) {
    if (!message.is_object()) {
        respond_error(nullptr, INVALID_REQUEST, "a message is a JSON object");
        return;
    }
    auto id_at = message.find("id");
    const bool has_id = id_at != message.end();
    Json id = nullptr;
    if (has_id) {
        if (!id_at->is_string() && !id_at->is_number_integer() && !id_at->is_null()) {
            respond_error(nullptr, INVALID_REQUEST, "an id is a number or a string");
            return;
        }
        id = *id_at;
    }
    auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0") {
        respond_error(id, INVALID_REQUEST, "not a JSON-RPC 2.0 message");
        return;
    }
    auto method_at = message.find("method");
    if (method_at == message.end()) {
        // A response to a request of ours: the server sends none that wait.
        if (has_id && (message.contains("result") || message.contains("error"))) return;
        respond_error(id, INVALID_REQUEST, "a message without a method");
        return;
    }
    if (!method_at->is_string()) {
        respond_error(id, INVALID_REQUEST, "a method is a string");
        return;
    }
    const std::string method = method_at->get<std::string>();
    static const Json NO_PARAMS = Json::object();
    auto params_at = message.find("params");
    const Json& params = params_at != message.end() ? *params_at : NO_PARAMS;
    if (!params.is_object() && !params.is_array() && !params.is_null()) {
        if (has_id) respond_error(id, INVALID_PARAMS, "params are an object or an array");
        return;
    }
    if (has_id)
        handle_request(id, method, params);
    else
        handle_notification(method, params);
}

void LanguageServer::handle_request(const Json& id, const std::string& method, const Json& params) {
    if (!initialized_ && method != "initialize") {
        respond_error(id, SERVER_NOT_INITIALIZED, "the server is not initialized");
        return;
    }
    if (shutdown_) {
        respond_error(id, INVALID_REQUEST, "the server is shut down");
        return;
    }
    try {
        if (method == "initialize") {
            if (initialized_) {
                respond_error(id, INVALID_REQUEST, "the server is initialized already");
                return;
            }
            respond(id, initialize(params));
        } else if (method == "shutdown") {
            shutdown_ = true;
            pending_.clear();
            respond(id, nullptr);
        } else if (method == "textDocument/hover") {
            respond(id, hover(params));
        } else if (method == "textDocument/documentSymbol") {
            respond(id, document_symbols(params));
        } else if (method == "textDocument/codeAction") {
            respond(id, code_actions(params));
        } else if (method == "textDocument/definition") {
            respond(id, definition(params));
        } else {
            respond_error(id, METHOD_NOT_FOUND, "no method " + method);
        }
    } catch (const BadParams& bad) {
        respond_error(id, INVALID_PARAMS, method + ": " + bad.message);
    } catch (const Json::exception& error) {
        respond_error(id, INVALID_PARAMS, method + ": " + error.what());
    } catch (const std::bad_alloc&) {
        respond_error(id, INTERNAL_ERROR, method + ": out of memory");
    } catch (const std::exception& error) {
        // Whatever else fails (an encoding iconv cannot write) is told, never fatal.
        respond_error(id, INTERNAL_ERROR, method + ": " + error.what());
    }
}

void LanguageServer::handle_notification(const std::string& method, const Json& params) {
    if (method == "exit") {
        exit_requested_ = true;
        return;
    }
    if (!initialized_ || shutdown_) return;
    try {
        if (method == "textDocument/didOpen")
            did_open(params);
        else if (method == "textDocument/didChange")
            did_change(params);
        else if (method == "textDocument/didClose")
            did_close(params);
        else if (method == "workspace/didChangeConfiguration")
            apply_settings(params.is_object() && params.contains("settings") ? params["settings"]
                                                                             : Json());
        // initialized, didSave, $/cancelRequest and the rest need nothing.
    } catch (const BadParams& bad) {
        show_message(1, method + ": " + bad.message);
    } catch (const Json::exception& error) {
        show_message(1, method + ": " + error.what());
    } catch (const std::bad_alloc&) {
        show_message(1, method + ": out of memory");
    } catch (const std::exception& error) {
        show_message(1, method + ": " + error.what());
    }
}

LanguageServer::Json LanguageServer::initialize(const Json& params) {
    const Json capabilities =
        params.is_object() && params.contains("capabilities") ? params["capabilities"] : Json();
    encoding_ = negotiate_encoding(capabilities);
    related_information_ =
        flag_at(capabilities, {"textDocument", "publishDiagnostics", "relatedInformation"});
    hierarchical_symbols_ = flag_at(
        capabilities, {"textDocument", "documentSymbol", "hierarchicalDocumentSymbolSupport"});
    if (const Json* formats = at_path(capabilities, {"textDocument", "hover", "contentFormat"});
        formats != nullptr && formats->is_array())
        markdown_hover_ =
            std::find(formats->begin(), formats->end(), Json("markdown")) != formats->end();
    if (params.is_object() && params.contains("initializationOptions"))
        apply_settings(params["initializationOptions"]);
    initialized_ = true;
    return {
        {"capabilities",
         {
             {"positionEncoding", encoding_name(encoding_)},
             {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
             {"hoverProvider", true},
             {"documentSymbolProvider", true},
             {"definitionProvider", true},
             {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
         }},
        {"serverInfo", {{"name", "errtxt"}}},
    };
}

void LanguageServer::apply_settings(const Json& given) {
    if (!given.is_object()) return;
    // Settings may come under "errtxt", as editors group them by server.
    const Json& settings =
        given.contains("errtxt") && given["errtxt"].is_object() ? given["errtxt"] : given;
    bool changed = false;
    if (auto encoding = settings.find("encoding"); encoding != settings.end()) {
        std::string spelt, reason;
        if (!encoding->is_string() ||
            !valid_encoding(encoding->get<std::string>(), spelt, reason)) {
            show_message(1, encoding->is_string() ? reason : "the encoding is a string");
        } else if (spelt != settings_.encoding) {
            settings_.encoding = spelt;
            changed = true;
            // How the buffers are saved follows the encoding.
            for (auto& [uri, document] : documents_)
                document->set_codec(choose_buffer_codec(
                    settings_.encoding, disk_bytes(uri, settings_.max_size), document->text()));
        }
    }
    if (auto warnings = settings.find("warnings"); warnings != settings.end()) {
        std::vector<std::string> values;
        bool valid = warnings->is_array();
        for (const Json& item : valid ? *warnings : Json::array()) {
            if (!item.is_string()) {
                valid = false;
                break;
            }
            std::string value = item.get<std::string>();
            if (value.starts_with("-W")) value.erase(0, 2);
            std::string reason;
            if (!valid_warning_option(value, reason)) {
                // As check refuses a wrong -W: the warnings stay as they were.
                show_message(1, reason + "; the warnings stay as they were");
                values = settings_.warnings;
                break;
            }
            values.push_back(value);
        }
        if (!valid) {
            show_message(1, "the warnings are a list of -W options (\"no-lone-cr\", \"error\")");
        } else if (values != settings_.warnings) {
            settings_.warnings = std::move(values);
            changed = true;
        }
    }
    if (!changed) return;
    for (auto& [uri, document] : documents_) {
        document->forget_analysis();
        if (std::find(pending_.begin(), pending_.end(), uri) == pending_.end())
            pending_.push_back(uri);
    }
}

Document& LanguageServer::document_of(const Json& params) {
    const std::string uri = string_member(member(params, "textDocument"), "uri");
    auto found = documents_.find(uri);
    if (found == documents_.end()) throw BadParams{"the document " + uri + " is not open"};
    return *found->second;
}

void LanguageServer::did_open(const Json& params) {
    const Json& item = member(params, "textDocument");
    const std::string uri = string_member(item, "uri");
    std::string text = string_member(item, "text");
    const int version = static_cast<int>(integer_member(item, "version"));
    BufferCodec codec =
        choose_buffer_codec(settings_.encoding, disk_bytes(uri, settings_.max_size), text);
    documents_[uri] =
        std::make_unique<Document>(uri, version, std::move(text), std::move(codec), encoding_);
    if (std::find(pending_.begin(), pending_.end(), uri) == pending_.end()) pending_.push_back(uri);
}

void LanguageServer::did_change(const Json& params) {
    Document& document = document_of(params);
    const int version = static_cast<int>(integer_member(member(params, "textDocument"), "version"));
    const Json& changes = member(params, "contentChanges");
    if (!changes.is_array()) throw BadParams{"'contentChanges' is not a list"};
    // Pending before the first change, so that a bad one after it still
    // leaves the text it changed to be analysed.
    if (std::find(pending_.begin(), pending_.end(), document.uri()) == pending_.end())
        pending_.push_back(document.uri());
    for (const Json& change : changes) {
        std::string text = string_member(change, "text");
        if (change.contains("range")) {
            const LineIndex& index = document.index();
            const Json& range = change["range"];
            const std::size_t begin = index.offset_of(position_member(range, "start"));
            const std::size_t end = index.offset_of(position_member(range, "end"));
            document.change_range(version, {begin, std::max(begin, end)}, text);
        } else {
            document.change(version, std::move(text));
        }
    }
}

void LanguageServer::did_close(const Json& params) {
    const std::string uri = string_member(member(params, "textDocument"), "uri");
    documents_.erase(uri);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), uri), pending_.end());
    notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
}

AnalysisChoice LanguageServer::choice() const {
    return {settings_.encoding, settings_.warnings, settings_.max_size};
}

std::string LanguageServer::analyse_pending() {
    const std::string uri = pending_.front();
    auto found = documents_.find(uri);
    if (found != documents_.end()) found->second->snapshot(choice());
    return uri;
}

LanguageServer::Json LanguageServer::diagnostic_json(const std::string& uri,
                                                     const Snapshot& snapshot,
                                                     const DocumentDiagnostic& diagnostic) const {
    Json out = {
        {"range", line_range_json(snapshot.index(), diagnostic.range)},
        {"severity", diagnostic.error ? 1 : 2},
        {"source", "errtxt"},
        {"code", diagnostic.code},
    };
    std::string message = diagnostic.message;
    if (related_information_) {
        if (!diagnostic.notes.empty()) {
            Json related = Json::array();
            for (const RelatedNote& note : diagnostic.notes)
                related.push_back(
                    {{"location",
                      {{"uri", uri}, {"range", line_range_json(snapshot.index(), note.range)}}},
                     {"message", note.message}});
            out["relatedInformation"] = std::move(related);
        }
    } else {
        // Folded into the message: each note after an empty line, with its place.
        for (const RelatedNote& note : diagnostic.notes) {
            const Position at = snapshot.index().position_of(note.range.begin);
            message += "\n\n" + std::to_string(at.line + 1) + ":" +
                       std::to_string(at.character + 1) + ": " + note.message;
        }
    }
    out["message"] = message;
    return out;
}

void LanguageServer::publish(const std::string& uri) {
    auto found = documents_.find(uri);
    if (found == documents_.end()) {
        std::erase(pending_, uri);
        return;
    }
    Document& document = *found->second;
    // A change since the analysis: the result is outdated, and the new
    // version waits for its own.
    if (!document.analysed()) return;
    std::erase(pending_, uri);
    const Snapshot& snapshot = document.snapshot(choice());
    Json diagnostics = Json::array();
    for (const DocumentDiagnostic& diagnostic : snapshot.diagnostics())
        diagnostics.push_back(diagnostic_json(uri, snapshot, diagnostic));
    notify(
        "textDocument/publishDiagnostics",
        {{"uri", uri}, {"version", document.version()}, {"diagnostics", std::move(diagnostics)}});
}

std::size_t LanguageServer::offset_member(const Snapshot& snapshot, const Json& params,
                                          const char* name) const {
    return snapshot.index().offset_of(position_member(params, name));
}

LanguageServer::Json LanguageServer::hover(const Json& params) {
    Document& document = document_of(params);
    const Snapshot& snapshot = document.snapshot(choice());
    const std::size_t offset = offset_member(snapshot, params, "position");
    const EntrySummary* entry = entry_at(snapshot, offset);
    if (entry == nullptr) return nullptr;
    const TextRange lines{snapshot.text_offset(entry->line, 0),
                          snapshot.line_text_end(entry->last_line)};
    return {{"contents",
             {{"kind", markdown_hover_ ? "markdown" : "plaintext"},
              {"value", hover_text(snapshot, *entry, markdown_hover_)}}},
            {"range", range_json(snapshot.index(), lines)}};
}

LanguageServer::Json LanguageServer::document_symbols(const Json& params) {
    Document& document = document_of(params);
    return lsp::document_symbols(document.snapshot(choice()), document.uri(),
                                 hierarchical_symbols_);
}

LanguageServer::Json LanguageServer::definition(const Json& params) {
    Document& document = document_of(params);
    const Snapshot& snapshot = document.snapshot(choice());
    const EntrySummary* entry = entry_at(snapshot, offset_member(snapshot, params, "position"));
    if (entry == nullptr) return nullptr;
    const std::optional<TextRange> place = found_place(snapshot, *entry);
    if (!place) return nullptr;
    return {{"uri", document.uri()}, {"range", line_range_json(snapshot.index(), *place)}};
}

LanguageServer::Json LanguageServer::code_actions(const Json& params) {
    Document& document = document_of(params);
    const Snapshot& snapshot = document.snapshot(choice());
    const Json& range = member(params, "range");
    const std::size_t begin = offset_member(snapshot, range, "start");
    const std::size_t end = std::max(begin, offset_member(snapshot, range, "end"));
    // The lines the range touches: a fix is offered anywhere on the line of
    // its finding, as editors ask with the cursor's place.
    const int first = snapshot.line_of(begin), last = snapshot.line_of(end);
    Json actions = Json::array();
    // A client that asks for other kinds only gets none of these.
    if (const Json* only = at_path(params, {"context", "only"});
        only != nullptr && only->is_array()) {
        const bool quick_fixes = std::any_of(only->begin(), only->end(), [](const Json& kind) {
            return kind == "quickfix" || kind == "";
        });
        if (!quick_fixes) return actions;
    }
    for (const DocumentDiagnostic& diagnostic : snapshot.diagnostics()) {
        if (diagnostic.fixes.empty()) continue;
        const int line = snapshot.line_of(diagnostic.range.begin);
        if (line < first || line > last) continue;
        for (const TextFix& fix : diagnostic.fixes) {
            Json edits = Json::array();
            for (const TextChange& change : fix.changes)
                edits.push_back({{"range", range_json(snapshot.index(), change.range)},
                                 {"newText", change.insert}});
            Json action = {
                {"title", fix.title},
                {"kind", "quickfix"},
                {"diagnostics",
                 Json::array({diagnostic_json(document.uri(), snapshot, diagnostic)})},
                {"edit", {{"changes", {{document.uri(), std::move(edits)}}}}},
            };
            if (diagnostic.fixes.size() == 1) action["isPreferred"] = true;
            actions.push_back(std::move(action));
        }
    }
    return actions;
}

}  // namespace lsp
