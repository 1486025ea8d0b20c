#include "lsp/language_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lsp/scripted_client.h"

namespace lsp {
namespace {

using Json = nlohmann::json;

const char URI[] = "file:///nowhere/ERROR.TXT";

// B2 has no separator line before it: A1's text swallows it.
const char MISSING_SEPARATOR[] =
    "A1 first\n   body a\nB2 second\n   body b\n---------\nC3 third\n   body c\n---------\n";
// The second 100 is never shown: the first one takes the key.
const char DUPLICATE_KEY[] =
    "100 Printer out of paper\n   Load paper.\n---------\n100 Printer jammed\n   Open the "
    "cover.\n---------\n";
// A 0x1A inside the file, after characters of every width.
const char INNER_END_MARK[] =
    "101 Disk not ready\n   Caf\xC3\xA9 Cafe\xCC\x81 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 "
    "x\x1A tail\n---------\n";

Json with_related_information() {
    return {{"textDocument", {{"publishDiagnostics", {{"relatedInformation", true}}}}}};
}

Json position(int line, int character) { return {{"line", line}, {"character", character}}; }

Json at(int line, int character) {
    return {{"textDocument", {{"uri", URI}}}, {"position", position(line, character)}};
}

const Json* diagnostic_with_code(const Json& published, const std::string& code) {
    for (const Json& diagnostic : published["diagnostics"])
        if (diagnostic["code"] == code) return &diagnostic;
    return nullptr;
}

TEST(LanguageServer, ErrorsAreTheOnesJsonRpcNames) {
    struct Case {
        const char* body;
        int code;
    } cases[] = {
        {"not json", PARSE_ERROR},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,", PARSE_ERROR},
        {"[1,2]", INVALID_REQUEST},
        {"{\"jsonrpc\":\"2.0\",\"id\":1}", INVALID_REQUEST},
        {"{\"jsonrpc\":\"1.0\",\"id\":1,\"method\":\"shutdown\"}", INVALID_REQUEST},
        {"{\"jsonrpc\":\"2.0\",\"id\":{},\"method\":\"shutdown\"}", INVALID_REQUEST},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":7}", INVALID_REQUEST},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"no/such\"}", METHOD_NOT_FOUND},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"textDocument/hover\",\"params\":{}}",
         INVALID_PARAMS},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"file:///not/open\"},\"position\":{\"line\":0,"
         "\"character\":0}}}",
         INVALID_PARAMS},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"textDocument/hover\",\"params\":"
         "{\"textDocument\":{\"uri\":\"file:///nowhere/ERROR.TXT\"},\"position\":{\"line\":-1,"
         "\"character\":0}}}",
         INVALID_PARAMS},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"textDocument/definition\",\"params\":3}",
         INVALID_PARAMS},
        {"{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{}}", INVALID_REQUEST},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.body);
        ScriptedClient client;
        client.initialize(Json::object());
        client.open(URI, "1 a\n");
        client.received().clear();
        client.send_body(item.body);
        ASSERT_EQ(client.received().size(), 1u);
        const Json& answer = client.received()[0];
        EXPECT_EQ(answer["jsonrpc"], "2.0");
        ASSERT_TRUE(answer.contains("error"));
        EXPECT_EQ(answer["error"]["code"], item.code);
        EXPECT_TRUE(answer["error"]["message"].is_string());
    }
}

TEST(LanguageServer, BrokenFramesAreAnsweredWithoutAnId) {
    ScriptedClient client;
    client.send_frame({Frame::Kind::MALFORMED, ""});
    client.send_frame({Frame::Kind::TOO_LARGE, ""});
    ASSERT_EQ(client.received().size(), 2u);
    EXPECT_EQ(client.received()[0]["error"]["code"], PARSE_ERROR);
    EXPECT_EQ(client.received()[1]["error"]["code"], INVALID_REQUEST);
    EXPECT_TRUE(client.received()[1]["id"].is_null());
}

TEST(LanguageServer, NothingButInitializeBeforeInitialize) {
    ScriptedClient client;
    EXPECT_EQ(client.request("textDocument/documentSymbol",
                             {{"textDocument", {{"uri", URI}}}})["error"]["code"],
              SERVER_NOT_INITIALIZED);
    // Notifications before it are dropped, without an answer.
    client.open(URI, MISSING_SEPARATOR);
    EXPECT_FALSE(client.server().has_pending());
    EXPECT_EQ(client.received().size(), 1u);
}

TEST(LanguageServer, ShutdownThenExitEndsWithZeroAndExitAloneWithOne) {
    ScriptedClient orderly;
    orderly.initialize(Json::object());
    EXPECT_TRUE(orderly.request("shutdown", nullptr)["result"].is_null());
    EXPECT_EQ(orderly.request("textDocument/hover", at(0, 0))["error"]["code"], INVALID_REQUEST);
    orderly.notify("exit", nullptr);
    EXPECT_TRUE(orderly.server().exit_requested());
    EXPECT_EQ(orderly.server().exit_status(), 0);

    ScriptedClient abrupt;
    abrupt.initialize(Json::object());
    abrupt.notify("exit", nullptr);
    EXPECT_TRUE(abrupt.server().exit_requested());
    EXPECT_EQ(abrupt.server().exit_status(), 1);
}

TEST(LanguageServer, InitializeAnswersTheNegotiatedEncodingAndWhatItServes) {
    ScriptedClient client;
    const Json answer =
        client.initialize({{"general", {{"positionEncodings", {"utf-32", "utf-8"}}}}});
    const Json& capabilities = answer["result"]["capabilities"];
    EXPECT_EQ(capabilities["positionEncoding"], "utf-8");
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
    EXPECT_TRUE(capabilities["hoverProvider"]);
    EXPECT_TRUE(capabilities["documentSymbolProvider"]);
    EXPECT_TRUE(capabilities["definitionProvider"]);
    EXPECT_EQ(capabilities["codeActionProvider"]["codeActionKinds"], Json({"quickfix"}));
}

TEST(LanguageServer, FindingsArePublishedWithTheirNotes) {
    ScriptedClient client;
    client.initialize(with_related_information());
    client.open(URI, MISSING_SEPARATOR, 7);
    client.settle();
    const Json published = client.last_published(URI);
    EXPECT_EQ(published["version"], 7);
    ASSERT_EQ(published["diagnostics"].size(), 1u);
    const Json& diagnostic = published["diagnostics"][0];
    EXPECT_EQ(diagnostic["code"], "missing-separator");
    EXPECT_EQ(diagnostic["source"], "errtxt");
    EXPECT_EQ(diagnostic["severity"], 2);
    // The line that should be a separator's successor, never the rest of the file.
    EXPECT_EQ(diagnostic["range"], Json({{"start", position(2, 0)}, {"end", position(2, 2)}}));
    const Json& related = diagnostic["relatedInformation"];
    ASSERT_EQ(related.size(), 2u);
    EXPECT_EQ(related[0]["location"]["range"]["start"], position(0, 0));
    EXPECT_NE(related[0]["message"].get<std::string>().find("swallows"), std::string::npos);
    EXPECT_EQ(related[1]["message"].get<std::string>().rfind("to fix it, ", 0), 0u);
    EXPECT_EQ(diagnostic["message"].get<std::string>().find("\n"), std::string::npos);
}

TEST(LanguageServer, WithoutRelatedInformationTheNotesGoIntoTheMessage) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, MISSING_SEPARATOR);
    client.settle();
    const Json& diagnostic = client.last_published(URI)["diagnostics"][0];
    EXPECT_FALSE(diagnostic.contains("relatedInformation"));
    const std::string message = diagnostic["message"];
    EXPECT_NE(message.find("\n\n1:1: entry 'A1' swallows it"), std::string::npos) << message;
    EXPECT_NE(message.find("\n\n3:1: to fix it, "), std::string::npos) << message;
}

TEST(LanguageServer, ColumnsOnALineOfNonAsciiTextFollowTheEncoding) {
    for (auto [offered, column] :
         {std::pair{"utf-8", 29}, std::pair{"utf-16", 21}, std::pair{"utf-32", 20}}) {
        SCOPED_TRACE(offered);
        ScriptedClient client;
        client.initialize({{"general", {{"positionEncodings", {offered}}}}});
        client.open(URI, INNER_END_MARK);
        client.settle();
        const Json* mark = diagnostic_with_code(client.last_published(URI), "inner-end-mark");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ((*mark)["range"]["start"], position(1, column));
        EXPECT_EQ((*mark)["range"]["end"]["line"], 1);
    }
}

TEST(LanguageServer, AResultForAnOutdatedVersionIsNeverPublished) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, MISSING_SEPARATOR, 1);
    const std::string uri = client.server().analyse_pending();
    // The mending change comes while version 1's result waits.
    std::string mended = MISSING_SEPARATOR;
    mended.insert(mended.find("B2"), "---------\n");
    client.change(URI, 2, mended);
    client.server().publish(uri);
    EXPECT_EQ(client.count_published(), 0u);
    EXPECT_TRUE(client.server().has_pending());
    client.settle();
    ASSERT_EQ(client.count_published(), 1u);
    EXPECT_EQ(client.last_published(URI)["version"], 2);
    EXPECT_TRUE(client.last_published(URI)["diagnostics"].empty());
}

TEST(LanguageServer, ChangesWithRangesEditTheText) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, INNER_END_MARK);
    client.settle();
    ASSERT_NE(diagnostic_with_code(client.last_published(URI), "inner-end-mark"), nullptr);
    // The 0x1A removed by its UTF-16 place, after the emoji's surrogate pair.
    client.notify(
        "textDocument/didChange",
        {{"textDocument", {{"uri", URI}, {"version", 2}}},
         {"contentChanges",
          {{{"range", {{"start", position(1, 21)}, {"end", position(1, 22)}}}, {"text", ""}}}}});
    client.settle();
    EXPECT_EQ(client.last_published(URI)["version"], 2);
    EXPECT_EQ(diagnostic_with_code(client.last_published(URI), "inner-end-mark"), nullptr);
    const Json hover = client.request("textDocument/hover", at(1, 0))["result"];
    EXPECT_NE(hover["contents"]["value"].get<std::string>().find("x tail\n"), std::string::npos);
}

TEST(LanguageServer, ClosingADocumentClearsItsDiagnostics) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, MISSING_SEPARATOR);
    client.notify("textDocument/didClose", {{"textDocument", {{"uri", URI}}}});
    client.settle();
    ASSERT_EQ(client.count_published(), 1u);
    EXPECT_TRUE(client.last_published(URI)["diagnostics"].empty());
    EXPECT_EQ(client.request("textDocument/hover", at(0, 0))["error"]["code"], INVALID_PARAMS);
}

TEST(LanguageServer, ADocumentOverTheLimitGetsOneDiagnostic) {
    ServerSettings settings;
    settings.max_size = 40;
    ScriptedClient client(settings);
    client.initialize(Json::object());
    client.open(URI, MISSING_SEPARATOR);
    client.settle();
    const Json published = client.last_published(URI);
    ASSERT_EQ(published["diagnostics"].size(), 1u);
    EXPECT_EQ(published["diagnostics"][0]["code"], "too-large");
    EXPECT_EQ(published["diagnostics"][0]["severity"], 1);
    EXPECT_EQ(published["diagnostics"][0]["range"]["start"], position(0, 0));
    EXPECT_TRUE(client.request("textDocument/hover", at(0, 0))["result"].is_null());
    EXPECT_TRUE(
        client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", URI}}}})["result"]
            .empty());
}

TEST(LanguageServer, SettingsTakeEffectWithoutARestart) {
    ScriptedClient client;
    client.initialize(Json::object(), {{"warnings", {"no-inner-end-mark"}}});
    client.open(URI, INNER_END_MARK);
    client.settle();
    EXPECT_EQ(diagnostic_with_code(client.last_published(URI), "inner-end-mark"), nullptr);

    client.notify("workspace/didChangeConfiguration",
                  {{"settings", {{"errtxt", {{"warnings", {"-Werror=inner-end-mark"}}}}}}});
    client.settle();
    const Json* mark = diagnostic_with_code(client.last_published(URI), "inner-end-mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ((*mark)["severity"], 1);

    // A wrong value is told about and changes nothing.
    client.received().clear();
    client.notify(
        "workspace/didChangeConfiguration",
        {{"settings", {{"warnings", {"no-such-warning"}}, {"encoding", "NO-SUCH-CODE"}}}});
    client.settle();
    ASSERT_FALSE(client.received().empty());
    EXPECT_EQ(client.received()[0]["method"], "window/showMessage");
    EXPECT_EQ(client.count_published(), 0u);
}

TEST(LanguageServer, HoverShowsWhatAViewportHoldsForTheKey) {
    ScriptedClient client;
    client.initialize({{"textDocument", {{"hover", {{"contentFormat", {"markdown"}}}}}}});
    client.open(URI, DUPLICATE_KEY);
    // Over the body line of the first entry: its own text.
    const Json first = client.request("textDocument/hover", at(1, 3))["result"];
    EXPECT_EQ(first["contents"]["kind"], "markdown");
    const std::string shown = first["contents"]["value"];
    EXPECT_NE(shown.find("holds 40 of 4997 bytes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("```text\n100 Printer out of paper\n   Load paper.\n```"),
              std::string::npos)
        << shown;
    EXPECT_EQ(first["range"], Json({{"start", position(0, 0)}, {"end", position(1, 14)}}));
    // Over the shadowed entry: which line takes its key.
    const std::string shadowed =
        client.request("textDocument/hover", at(3, 0))["result"]["contents"]["value"];
    EXPECT_NE(shadowed.find("The key finds line 1 (the entry `100`), not this entry"),
              std::string::npos)
        << shadowed;
    EXPECT_NE(shadowed.find("Marks: shadowed"), std::string::npos) << shadowed;
    // A separator line belongs to no entry.
    EXPECT_TRUE(client.request("textDocument/hover", at(2, 0))["result"].is_null());
}

TEST(LanguageServer, HoverShowsControlsAsCharactersThatCannotSteerADisplay) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, "1 a\x1B[2J\n   b\xE2\x80\xAE c\x07\n---------\n");
    const std::string text =
        client.request("textDocument/hover", at(1, 0))["result"]["contents"]["value"];
    EXPECT_NE(text.find("1 aESC[2J\n   b<U+202E> c^G\n"), std::string::npos) << text;
    // The title as list writes it.
    EXPECT_EQ(text.rfind("'1' a\\x1B[2J\n", 0), 0u) << text;
    EXPECT_EQ(text.find('\x1B'), std::string::npos);
}

TEST(LanguageServer, HoverIsPlainTextForAClientWithoutMarkdown) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, "12345678901234567 too long a key\n   body\n");
    const Json hover = client.request("textDocument/hover", at(0, 0))["result"];
    EXPECT_EQ(hover["contents"]["kind"], "plaintext");
    const std::string text = hover["contents"]["value"];
    EXPECT_NE(text.find("No viewport can ask for this key: it has 17 bytes, more than 15"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("**"), std::string::npos);
}

TEST(LanguageServer, TheOutlineListsEntriesWithSwallowedOnesMarked) {
    ScriptedClient client;
    client.initialize(
        {{"textDocument", {{"documentSymbol", {{"hierarchicalDocumentSymbolSupport", true}}}}}});
    client.open(URI, MISSING_SEPARATOR);
    const Json symbols =
        client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", URI}}}})["result"];
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0]["name"], "A1");
    EXPECT_EQ(symbols[0]["detail"], "first");
    EXPECT_EQ(symbols[0]["range"], Json({{"start", position(0, 0)}, {"end", position(3, 9)}}));
    EXPECT_EQ(symbols[0]["selectionRange"],
              Json({{"start", position(0, 0)}, {"end", position(0, 2)}}));
    EXPECT_EQ(symbols[1]["name"], "B2");
    EXPECT_EQ(symbols[1]["detail"], "second [swallowed by line 1]");
    EXPECT_EQ(symbols[2]["name"], "C3");

    ScriptedClient flat;
    flat.initialize(Json::object());
    flat.open(URI, MISSING_SEPARATOR);
    const Json listed =
        flat.request("textDocument/documentSymbol", {{"textDocument", {{"uri", URI}}}})["result"];
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]["name"], "A1  first");
    EXPECT_EQ(listed[2]["location"]["uri"], URI);
}

TEST(LanguageServer, QuickFixesAreEditsThatMendTheFinding) {
    // A body line whose piece from byte 217 on begins with nine hyphens.
    const std::string piece_separator = "100 Printer out of paper\n   " + std::string(213, '=') +
                                        "---------- rest of the line\n   more\n---------\n";
    struct Case {
        std::string text;
        const char* code;
    } cases[] = {
        {piece_separator, "piece-separator"},
        {MISSING_SEPARATOR, "missing-separator"},
        {INNER_END_MARK, "inner-end-mark"},
        {"100 a\n   b\n-------- almost\n200 c\n", "separator-look-alike"},
        {"100 a\n   b", "unended-last-line"},
        {"\xEF\xBB\xBF"
         "100 a\n---------\n",
         "byte-order-mark"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.code);
        ScriptedClient client;
        client.initialize(Json::object());
        client.open(URI, item.text);
        client.settle();
        const Json* diagnostic = diagnostic_with_code(client.last_published(URI), item.code);
        ASSERT_NE(diagnostic, nullptr) << client.last_published(URI).dump();
        const Json actions = client.request(
            "textDocument/codeAction", {{"textDocument", {{"uri", URI}}},
                                        {"range", (*diagnostic)["range"]},
                                        {"context", {{"diagnostics", Json::array()}}}})["result"];
        const Json* action = nullptr;
        for (const Json& candidate : actions)
            if (candidate["diagnostics"][0]["code"] == item.code) action = &candidate;
        ASSERT_NE(action, nullptr) << actions.dump();
        EXPECT_EQ((*action)["kind"], "quickfix");
        EXPECT_EQ((*action)["isPreferred"], true);
        // Applied as an editor applies it, the finding is gone.
        const Json edits = (*action)["edit"]["changes"][URI];
        ASSERT_EQ(edits.size(), 1u);
        const LineIndex index(item.text, PositionEncoding::UTF16);
        auto offset = [&index](const Json& place) {
            return index.offset_of(
                {place["line"].get<std::uint32_t>(), place["character"].get<std::uint32_t>()});
        };
        std::string mended = item.text;
        const std::size_t begin = offset(edits[0]["range"]["start"]);
        mended.replace(begin, offset(edits[0]["range"]["end"]) - begin, edits[0]["newText"]);
        client.change(URI, 2, mended);
        client.settle();
        EXPECT_EQ(diagnostic_with_code(client.last_published(URI), item.code), nullptr) << mended;
    }
}

TEST(LanguageServer, QuickFixesOnlyForAClientThatTakesThem) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, MISSING_SEPARATOR);
    auto actions = [&client](Json only) {
        Json context = {{"diagnostics", Json::array()}};
        if (!only.is_null()) context["only"] = std::move(only);
        return client.request("textDocument/codeAction",
                              {{"textDocument", {{"uri", URI}}},
                               {"range", {{"start", position(2, 0)}, {"end", position(2, 0)}}},
                               {"context", std::move(context)}})["result"];
    };
    EXPECT_EQ(actions(nullptr).size(), 1u);
    EXPECT_EQ(actions({"quickfix"}).size(), 1u);
    EXPECT_TRUE(actions({"refactor", "source"}).empty());
    // Nothing to fix on another line.
    EXPECT_TRUE(client
                    .request("textDocument/codeAction",
                             {{"textDocument", {{"uri", URI}}},
                              {"range", {{"start", position(5, 0)}, {"end", position(6, 0)}}},
                              {"context", {{"diagnostics", Json::array()}}}})["result"]
                    .empty());
}

TEST(LanguageServer, DefinitionLeadsToTheLineTheKeyFinds) {
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(URI, DUPLICATE_KEY);
    const Json found = client.request("textDocument/definition", at(4, 2))["result"];
    EXPECT_EQ(found["uri"], URI);
    EXPECT_EQ(found["range"], Json({{"start", position(0, 0)}, {"end", position(0, 3)}}));
    client.change(URI, 2, "1 a\n---------\n");
    EXPECT_TRUE(client.request("textDocument/definition", at(1, 0))["result"].is_null());
}

// The bytes on disk decide how the buffer is saved: a CP437 file shows
// its characters, and its limits count its own bytes.
class DiskFile : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return "file://" + path;
    }
};

TEST_F(DiskFile, ACp437FileIsAnalysedInItsOwnBytes) {
    // "Caf\x82" is "Café" in CP437; an editor decodes it as CP437 or one
    // code point per byte (U+0082), and both come back to the same bytes.
    const std::string bytes = "101 Caf\x82 \x1A\n   body\n---------\n";
    const std::string uri = write("cp437.txt", bytes);
    for (const char* text : {"101 Caf\xC3\xA9 \x1A\n   body\n---------\n",
                             "101 Caf\xC2\x82 \x1A\n   body\n---------\n"}) {
        ScriptedClient client;
        client.initialize({{"general", {{"positionEncodings", {"utf-8"}}}}});
        client.open(uri, text);
        client.settle();
        const Json* mark = diagnostic_with_code(client.last_published(uri), "inner-end-mark");
        ASSERT_NE(mark, nullptr);
        // In the buffer's UTF-8, the 0x1A stands after a two-byte character.
        EXPECT_EQ((*mark)["range"]["start"], position(0, 10));
        const std::string hover = client.request(
            "textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                   {"position", position(1, 0)}})["result"]["contents"]["value"];
        EXPECT_NE(hover.find("holds 19 of 4997 bytes"), std::string::npos) << hover;
        EXPECT_NE(hover.find("Caf\xC3\xA9"), std::string::npos) << hover;
    }
}

// A file that mixes encodings is held as CP437, its bytes unchanged, yet
// each entry's title and hover read as show draws the entry: auto judged
// on the entry's text.
TEST_F(DiskFile, EachEntryReadsAsAutoJudgesItsText) {
    const std::string uri = write("mixed.txt",
                                  "101 Gr\xC3\xB6\xC3\x9F"
                                  "e\n---------\n102 Gr\x94\xE1"
                                  "e\n---------\n");
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(uri, "101 Gr├╢├ƒe\n---------\n102 Größe\n---------\n");
    client.settle();
    const Json symbols =
        client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}})["result"];
    ASSERT_EQ(symbols.size(), 2u) << symbols.dump();
    for (const Json& symbol : symbols)
        EXPECT_TRUE(symbol["name"].get<std::string>().ends_with(" Größe")) << symbol.dump();
    for (int line : {0, 2}) {
        const std::string hover = client.request(
            "textDocument/hover", {{"textDocument", {{"uri", uri}}},
                                   {"position", position(line, 0)}})["result"]["contents"]["value"];
        EXPECT_EQ(hover.find("Gr├"), std::string::npos) << hover;
        EXPECT_NE(hover.find(" Größe\n"), std::string::npos) << hover;
    }
}

TEST_F(DiskFile, TextTheEncodingCannotHoldIsADiagnosticAtItsPlace) {
    const std::string uri = write("cp437_typed.txt", "101 Caf\x82\n---------\n");
    ScriptedClient client;
    client.initialize(Json::object());
    client.open(uri, "101 Caf\xC3\xA9 \xF0\x9F\x98\x80\n---------\n");
    client.settle();
    const Json published = client.last_published(uri);
    const Json* unencodable = diagnostic_with_code(published, "unencodable-character");
    ASSERT_NE(unencodable, nullptr) << published.dump();
    EXPECT_EQ((*unencodable)["range"], Json({{"start", position(0, 9)}, {"end", position(0, 11)}}));
    EXPECT_EQ((*unencodable)["severity"], 1);
}

TEST(LanguageServer, BytesThatAreNotUtf8NeverBreakTheOutput) {
    // Keys and titles of a file read as CP437 reach the client as its
    // characters; the client parses every message as UTF-8 JSON.
    ScriptedClient client({.encoding = "CP437", .warnings = {}, .max_size = 1 << 20});
    client.initialize(Json::object());
    client.open(URI, "\xC3\x87\xC3\xBC 1\n---------\n\xC3\x87\xC3\xBC 2\n---------\n");
    client.settle();
    EXPECT_NE(diagnostic_with_code(client.last_published(URI), "duplicate-key"), nullptr);
    const Json symbols =
        client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", URI}}}})["result"];
    ASSERT_EQ(symbols.size(), 2u);
    EXPECT_EQ(symbols[0]["name"].get<std::string>().substr(0, 4), "\xC3\x87\xC3\xBC");
}

}  // namespace
}  // namespace lsp
