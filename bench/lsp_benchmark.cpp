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

// A server that has opened the generated document of `size` bytes, and
// the edit both benchmarks make: one character typed over and over at the
// first character after the indent of a body line in the middle.
class OpenDocument {
public:
    explicit OpenDocument(const std::string& bytes)
        : server_({}, [this](const std::string& text) { sent_ += text.size(); }) {
        handle(
            {{"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", Json::object()}}}});
        handle({{"method", "textDocument/didOpen"},
                {"params",
                 {{"textDocument",
                   {{"uri", URI}, {"languageId", "errtxt"}, {"version", 1}, {"text", bytes}}}}}});
        settle();
        for (std::size_t at = 0; at < bytes.size() / 2; ++at)
            if (bytes[at] == '\n') ++line_;
    }

    void handle(Json body) {
        body["jsonrpc"] = "2.0";
        server_.handle({lsp::Frame::Kind::BODY, body.dump()});
    }

    // Analyses and publishes what is pending, as the server loop does.
    void settle() {
        while (server_.has_pending()) server_.publish(server_.analyse_pending());
    }

    // The next version: the character typed again.
    int change() {
        ++version_;
        handle({{"method", "textDocument/didChange"},
                {"params",
                 {{"textDocument", {{"uri", URI}, {"version", version_}}},
                  {"contentChanges",
                   {{{"range",
                      {{"start", {{"line", line_}, {"character", 3}}},
                       {"end", {{"line", line_}, {"character", 4}}}}},
                     {"text", version_ % 2 == 0 ? "x" : "y"}}}}}}});
        return version_;
    }

    // A hover at the start of the changed line, with the request id `id`.
    void hover(int id) {
        handle({{"id", id},
                {"method", "textDocument/hover"},
                {"params",
                 {{"textDocument", {{"uri", URI}}},
                  {"position", {{"line", line_}, {"character", 0}}}}}});
    }

    std::size_t sent() const { return sent_; }

private:
    static constexpr const char* URI = "file:///nowhere/ERROR.TXT";

    std::size_t sent_ = 0;
    lsp::LanguageServer server_;
    int line_ = 1;
    int version_ = 1;
};

void BM_ChangeToDiagnostics(benchmark::State& state) {
    const std::string& bytes = generated(static_cast<std::size_t>(state.range(0)));
    OpenDocument document(bytes);
    for (auto _ : state) {
        document.change();
        document.settle();
    }
    benchmark::DoNotOptimize(document.sent());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A hover over the middle of the document after each change: the first
// request of a version, which finds the entry under the cursor.
void BM_HoverAfterChange(benchmark::State& state) {
    OpenDocument document(generated(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        const int version = document.change();
        document.settle();
        state.ResumeTiming();
        document.hover(version);
    }
    benchmark::DoNotOptimize(document.sent());
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CheckAnalysis)->Apply(sizes);
BENCHMARK(BM_ChangeToDiagnostics)->Apply(sizes);
BENCHMARK(BM_HoverAfterChange)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
