// The lookup's hot path: lookup_entry for the key of the last entry of a
// 64 MiB error text file, through a real TextStream opened on the file for
// each iteration, so every byte of the file goes through the stream.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "lookup/entry_lookup.h"
#include "lookup/text_stream.h"

namespace {

constexpr std::size_t FILE_SIZE = 64u << 20;

const char* const WORDS[] = {
    "device", "medium", "the", "file", "not", "found", "retry", "operation", "drive", "system",
    "memory", "printer", "session", "cannot", "be", "opened", "check", "cable", "and", "a",
    "setting", "folder", "program", "error", "while", "data", "was", "written", "to", "port"};

// Generates the file once, entry by entry, writing as it goes so that the
// generator's memory stays small. Keys are numbers of one length, so only the
// last entry's line begins with the last key.
class GeneratedFile {
public:
    GeneratedFile() {
        const char* base = std::getenv("TMPDIR");
        directory_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/errtxt-bench-XXXXXX";
        if (mkdtemp(directory_.data()) == nullptr) std::abort();
        path_ = directory_ + "/ERROR.TXT";
        std::FILE* out = std::fopen(path_.c_str(), "wb");
        if (out == nullptr) std::abort();

        std::mt19937 random(1234);
        auto below = [&random](unsigned bound) { return std::uniform_int_distribution<unsigned>(0, bound - 1)(random); };
        std::size_t written = 0;
        std::uint32_t key = 1000000;
        std::string entry;
        while (written < FILE_SIZE) {
            entry = std::to_string(key++) + " ";
            for (unsigned w = 2 + below(4); w > 0; --w) entry += std::string(WORDS[below(30)]) + (w > 1 ? " " : "");
            entry += "\r\n";
            for (unsigned lines = 2 + below(10); lines > 0; --lines) {
                if (below(5) == 0) {
                    entry += "\r\n";
                    continue;
                }
                std::string body = "   ";
                const std::size_t width = 30 + below(45);
                while (body.size() < width) body += std::string(WORDS[below(30)]) + " ";
                body.back() = '.';
                entry += body + "\r\n";
            }
            entry += "---------\r\n";
            std::fwrite(entry.data(), 1, entry.size(), out);
            written += entry.size();
            last_key_ = std::to_string(key - 1);
        }
        if (std::fclose(out) != 0) std::abort();
        size_ = written;
    }
    ~GeneratedFile() {
        unlink(path_.c_str());
        rmdir(directory_.c_str());
    }

    const std::string& path() const { return path_; }
    const std::string& last_key() const { return last_key_; }
    std::size_t size() const { return size_; }

private:
    std::string directory_;
    std::string path_;
    std::string last_key_;
    std::size_t size_ = 0;
};

const GeneratedFile& generated_file() {
    static GeneratedFile file;
    return file;
}

TextStream errorFile;
LineBuffer lineBuffer;
TextBuffer textBuffer;

void BM_LookupLastEntry(benchmark::State& state) {
    const GeneratedFile& file = generated_file();
    const std::size_t block_size = static_cast<std::size_t>(state.range(0));
    char entryKey[ENTRY_KEY_SIZE] = {};
    std::memcpy(entryKey, file.last_key().data(), file.last_key().size());
    for (auto _ : state) {
        if (errorFile.open(file.path().c_str(), block_size) != 0) {
            state.SkipWithError("cannot open the generated file");
            break;
        }
        std::int32_t textLength = 0;
        bool found = lookup_entry(entryKey, errorFile, lineBuffer, textBuffer, textLength);
        errorFile.close();
        if (!found) {
            state.SkipWithError("the last key was not found");
            break;
        }
        benchmark::DoNotOptimize(textLength);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_LookupLastEntry)
    ->ArgName("block")
    ->Arg(TEXT_STREAM_BLOCK_SIZE)
    ->Arg(4096)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

// What the file costs to read at all: read() into a block and memchr for
// each LF, without the stream. The lookup cannot be faster than this.
void BM_ReadAndScanBaseline(benchmark::State& state) {
    const GeneratedFile& file = generated_file();
    static char block[TEXT_STREAM_BLOCK_SIZE];
    for (auto _ : state) {
        int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open the generated file");
            break;
        }
        std::size_t lines = 0;
        ssize_t count;
        while ((count = ::read(fd, block, sizeof block)) > 0) {
            const char* at = block;
            const char* end = block + count;
            while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) != nullptr) {
                ++lines;
                ++at;
            }
        }
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ReadAndScanBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
