// errtxt lsp: the time from a change to its diagnostics, beside the time
// check's analysis (the pipeline up to its findings) takes on the same bytes, on generated files of
// 64 KiB, 1 MiB and 16 MiB. The change is one character typed in the middle of the document, sent
// as a range, as editors send it; the diagnostics are published as the server loop publishes them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/error_file_generator.h"
#include "lsp/language_server.h"
#include "text/text_codec.h"
#include "tools/file_analysis.h"

namespace {

using Json = nlohmann::json;

// The generated file of at least `size` bytes, made once per size.
const std::string& generated(std::size_t size) {
    static std::map<std::size_t, std::string> files;
    auto found = files.find(size);
    if (found != files.end()) return found->second;
    const std::string path = "/tmp/errtxt_lsp_benchmark_" + std::to_string(::getpid()) + ".txt";
    ErrorFileShape shape;
    shape.size = size;
    GeneratedErrorFile file;
    std::string bytes;
    if (write_error_file(path, shape, file)) {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(path.c_str());
    return files.emplace(size, std::move(bytes)).first->second;
}

void BM_CheckAnalysis(benchmark::State& state) {
    const std::string& bytes = generated(static_cast<std::size_t>(state.range(0)));
    const text::TextCodec codec = text::TextCodec::open(text::TextCodec::AUTO);
    for (auto _ : state) {
        const FileAnalysis analysis(bytes, codec);
        std::vector<Reported> findings = analysis.reported({});
        benchmark::DoNotOptimize(findings);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

std::string message(Json body) {
    body["jsonrpc"] = "2.0";
    return body.dump();
}

void BM_ChangeToDiagnostics(benchmark::State& state) {
    const std::string& bytes = generated(static_cast<std::size_t>(state.range(0)));
    std::size_t sent = 0;
    lsp::LanguageServer server({}, [&sent](const std::string& text) { sent += text.size(); });
    auto handle = [&server](const std::string& body) {
        server.handle({lsp::Frame::Kind::BODY, body});
    };
    auto settle = [&server] {
        while (server.has_pending()) server.publish(server.analyse_pending());
    };
    const std::string uri = "file:///nowhere/ERROR.TXT";
    handle(message(
        {{"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}}));
    handle(
        message({{"method", "textDocument/didOpen"},
                 {"params",
                  {{"textDocument",
                    {{"uri", uri}, {"languageId", "errtxt"}, {"version", 1}, {"text", bytes}}}}}}));
    settle();
    // A body line in the middle: its first character after the indent,
    // typed over and over.
    int line = 0;
    for (std::size_t at = 0; at < bytes.size() / 2; ++at)
        if (bytes[at] == '\n') ++line;
    ++line;
    int version = 1;
    for (auto _ : state) {
        ++version;
        handle(message({{"method", "textDocument/didChange"},
                        {"params",
                         {{"textDocument", {{"uri", uri}, {"version", version}}},
                          {"contentChanges",
                           {{{"range",
                              {{"start", {{"line", line}, {"character", 3}}},
                               {"end", {{"line", line}, {"character", 4}}}}},
                             {"text", version % 2 == 0 ? "x" : "y"}}}}}}}));
        settle();
    }
    benchmark::DoNotOptimize(sent);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A hover over the middle of the document after each change: the first
// request of a version, which finds the entry under the cursor.
void BM_HoverAfterChange(benchmark::State& state) {
    const std::string& bytes = generated(static_cast<std::size_t>(state.range(0)));
    std::size_t sent = 0;
    lsp::LanguageServer server({}, [&sent](const std::string& text) { sent += text.size(); });
    auto handle = [&server](const std::string& body) {
        server.handle({lsp::Frame::Kind::BODY, body});
    };
    const std::string uri = "file:///nowhere/ERROR.TXT";
    handle(message(
        {{"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}}));
    handle(
        message({{"method", "textDocument/didOpen"},
                 {"params",
                  {{"textDocument",
                    {{"uri", uri}, {"languageId", "errtxt"}, {"version", 1}, {"text", bytes}}}}}}));
    int line = 1;
    for (std::size_t at = 0; at < bytes.size() / 2; ++at)
        if (bytes[at] == '\n') ++line;
    int version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        ++version;
        handle(message({{"method", "textDocument/didChange"},
                        {"params",
                         {{"textDocument", {{"uri", uri}, {"version", version}}},
                          {"contentChanges",
                           {{{"range",
                              {{"start", {{"line", line}, {"character", 3}}},
                               {"end", {{"line", line}, {"character", 4}}}}},
                             {"text", version % 2 == 0 ? "x" : "y"}}}}}}}));
        while (server.has_pending()) server.publish(server.analyse_pending());
        state.ResumeTiming();
        handle(message({{"id", version},
                        {"method", "textDocument/hover"},
                        {"params",
                         {{"textDocument", {{"uri", uri}}},
                          {"position", {{"line", line}, {"character", 0}}}}}}));
    }
    benchmark::DoNotOptimize(sent);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CheckAnalysis)->Apply(sizes);
BENCHMARK(BM_ChangeToDiagnostics)->Apply(sizes);
BENCHMARK(BM_HoverAfterChange)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
