// The lookup's hot path: lookup_entry over generated error text files of
// 64 MiB, through a real TextStream opened on the file for each iteration,
// so every byte of the file goes through the stream. The cases are shaped to
// stress the search's block-wide scan; the floors beside them show what
// reading the file costs at all.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/error_file_generator.h"
#include "lookup/entry_lookup.h"
#include "lookup/line_scan.h"
#include "lookup/text_stream.h"

namespace {

constexpr std::size_t FILE_SIZE = 64u << 20;

// A generated file in a directory of its own, removed at the end.
class BenchFile {
public:
    explicit BenchFile(const ErrorFileShape& shape) {
        const char* base = std::getenv("TMPDIR");
        directory_ =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/errtxt-bench-XXXXXX";
        if (mkdtemp(directory_.data()) == nullptr) std::abort();
        path_ = directory_ + "/ERROR.TXT";
        if (!write_error_file(path_, shape, file_)) std::abort();
    }
    ~BenchFile() {
        unlink(path_.c_str());
        rmdir(directory_.c_str());
    }
    const std::string& path() const { return path_; }
    const GeneratedErrorFile& file() const { return file_; }

private:
    std::string directory_;
    std::string path_;
    GeneratedErrorFile file_;
};

enum Shape {
    PLAIN,                  // CR LF lines of about 62 bytes
    LONG_LINES,             // body lines of 200 to 2000 bytes
    SHORT_LINES,            // many body lines of 0 to 6 bytes
    KEY_BYTE_STARTS_LINES,  // every body line starts with the key's first byte
    KEY_AFTER_BLANKS,       // every body line is blanks and then the entry's key
    CR_AT_BLOCK_ENDS,       // a CR ends every block of the stream, its LF starts the next
};

ErrorFileShape shape_of(Shape shape) {
    ErrorFileShape result;
    result.size = FILE_SIZE;
    switch (shape) {
        case PLAIN: break;
        case LONG_LINES:
            result.body_width_min = 200;
            result.body_width_max = 2000;
            break;
        case SHORT_LINES:
            result.body_width_min = 0;
            result.body_width_max = 6;
            result.body_lines_min = 20;
            result.body_lines_max = 60;
            result.body_indent = "";
            break;
        case KEY_BYTE_STARTS_LINES: result.body_indent = "E"; break;
        case KEY_AFTER_BLANKS: result.body_starts_with_key = true; break;
        case CR_AT_BLOCK_ENDS: result.block_size = TEXT_STREAM_BLOCK_SIZE; break;
    }
    return result;
}

const BenchFile& bench_file(Shape shape) {
    static std::map<Shape, std::unique_ptr<BenchFile>> files;
    auto& file = files[shape];
    if (!file) file = std::make_unique<BenchFile>(shape_of(shape));
    return *file;
}

TextStream errorFile;
LineBuffer lineBuffer;
TextBuffer textBuffer;

void run_lookup(benchmark::State& state, Shape shape, const std::string& key, bool expect_found,
                std::size_t block_size, LineScanPath path) {
    const BenchFile& file = bench_file(shape);
    if (!use_line_scan_path(path)) {
        state.SkipWithError("this processor lacks the scan path");
        return;
    }
    char entryKey[ENTRY_KEY_SIZE] = {};
    std::memcpy(entryKey, key.data(), key.size());
    for (auto _ : state) {
        if (errorFile.open(file.path().c_str(), block_size) != 0) {
            state.SkipWithError("cannot open the generated file");
            break;
        }
        std::int32_t textLength = 0;
        bool found = lookup_entry(entryKey, errorFile, lineBuffer, textBuffer, textLength);
        errorFile.close();
        if (found != expect_found) {
            state.SkipWithError(expect_found ? "the key was not found" : "the key was found");
            break;
        }
        benchmark::DoNotOptimize(textLength);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.file().size));
    state.SetLabel(line_scan_path_name(path));
}

// The widest path the processor has.
LineScanPath widest_path() {
    for (LineScanPath path : {LineScanPath::AVX2, LineScanPath::SSE2})
        if (line_scan_path_available(path)) return path;
    return LineScanPath::PORTABLE;
}

void BM_LookupLastEntry(benchmark::State& state) {
    const BenchFile& file = bench_file(PLAIN);
    run_lookup(state, PLAIN, file.file().last_key, true, static_cast<std::size_t>(state.range(0)),
               static_cast<LineScanPath>(state.range(1)));
}
BENCHMARK(BM_LookupLastEntry)
    ->ArgNames({"block", "path"})
    ->Args({TEXT_STREAM_BLOCK_SIZE, static_cast<int>(LineScanPath::AVX2)})
    ->Args({TEXT_STREAM_BLOCK_SIZE, static_cast<int>(LineScanPath::SSE2)})
    ->Args({TEXT_STREAM_BLOCK_SIZE, static_cast<int>(LineScanPath::PORTABLE)})
    ->Args({64 * 1024, static_cast<int>(LineScanPath::AVX2)})
    ->Args({4096, static_cast<int>(LineScanPath::AVX2)})
    ->Args({64, static_cast<int>(LineScanPath::AVX2)})
    ->Unit(benchmark::kMillisecond);

// A key that begins as every key line does and is in no entry: a scan that
// looked at the first byte alone would stop at every entry.
void BM_LookupNotFound(benchmark::State& state) {
    run_lookup(state, PLAIN, "E9999999", false, TEXT_STREAM_BLOCK_SIZE, widest_path());
}
BENCHMARK(BM_LookupNotFound)->Unit(benchmark::kMillisecond);

void run_last_entry(benchmark::State& state, Shape shape) {
    run_lookup(state, shape, bench_file(shape).file().last_key, true, TEXT_STREAM_BLOCK_SIZE,
               widest_path());
}

void BM_LookupLongLines(benchmark::State& state) { run_last_entry(state, LONG_LINES); }
BENCHMARK(BM_LookupLongLines)->Unit(benchmark::kMillisecond);

void BM_LookupShortLines(benchmark::State& state) { run_last_entry(state, SHORT_LINES); }
BENCHMARK(BM_LookupShortLines)->Unit(benchmark::kMillisecond);

void BM_LookupKeyByteStartsMostLines(benchmark::State& state) {
    run_last_entry(state, KEY_BYTE_STARTS_LINES);
}
BENCHMARK(BM_LookupKeyByteStartsMostLines)->Unit(benchmark::kMillisecond);

void BM_LookupKeyStartsBodyLinesAfterBlanks(benchmark::State& state) {
    run_last_entry(state, KEY_AFTER_BLANKS);
}
BENCHMARK(BM_LookupKeyStartsBodyLinesAfterBlanks)->Unit(benchmark::kMillisecond);

void BM_LookupCrAtBlockEnds(benchmark::State& state) { run_last_entry(state, CR_AT_BLOCK_ENDS); }
BENCHMARK(BM_LookupCrAtBlockEnds)->Unit(benchmark::kMillisecond);

// The floor: read() into a block of the stream's size, looking at nothing.
void BM_ReadFloor(benchmark::State& state) {
    const BenchFile& file = bench_file(PLAIN);
    static char block[TEXT_STREAM_BLOCK_SIZE];
    for (auto _ : state) {
        int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the generated file");
            break;
        }
        while (::read(fd, block, sizeof block) > 0) {
        }
        ::close(fd);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.file().size));
}
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
