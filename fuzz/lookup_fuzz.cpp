// The text stream and lookup_entry against their reference model
// (lookup/lookup_model.h), at any block size, with reads cut short and a
// read that fails.
//
// Input: block size choice, key length and fault flag, fault position (two
// bytes), seed of the read sizes and the read limits, the key, the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/chopped_source.h"
#include "fuzz/fuzz_input.h"
#include "lookup/entry_lookup.h"
#include "lookup/line_scan.h"
#include "lookup/lookup_model.h"
#include "lookup/text_stream.h"

namespace {

// Block sizes around the limits of a piece and beyond.
constexpr std::size_t BLOCK_SIZES[] = {
    1, 2, 3, 7, 64, 215, 216, 217, 218, 219, 220, 512, 4096, 4781, 4997, TEXT_STREAM_BLOCK_SIZE};
// Read limits: the smallest, those of the lookup, and a few more.
constexpr std::size_t LIMITS[] = {2, 3, 4, 5, 9, 10, 216, 217, 218, 219, 220};

struct Run {
    std::size_t block_size = TEXT_STREAM_BLOCK_SIZE;
    std::string key;
    std::optional<std::size_t> fail_at;
    std::uint32_t seed = 0;
    std::string file;
};

Run read_run(FuzzInput& input) {
    Run run;
    run.block_size = BLOCK_SIZES[input.byte() % (sizeof BLOCK_SIZES / sizeof BLOCK_SIZES[0])];
    const std::uint8_t key_byte = input.byte();
    const bool fails = (key_byte & 0x10) != 0;
    const std::uint16_t fail_position = input.number16();
    run.seed = input.byte();
    run.key = input.bytes(key_byte % 16);
    run.key = run.key.substr(0, run.key.find('\0'));  // a key is a C string
    run.file = input.rest();
    if (fails) run.fail_at = fail_position % (run.file.size() + 1);
    return run;
}

// Piece by piece, the stream delivers what the model delivers, skips only
// pieces the model would read without the prefix, and keeps the same
// indicators; no read writes beyond its limit (each buffer is exactly as
// large as the limit).
void check_stream(const Run& run) {
    use_line_scan_path(
        LINE_SCAN_PATHS[run.seed % 3]);  // stays as it is where the processor lacks it
    auto stream = std::make_unique<TextStream>();
    ChoppedSource source(run.file, run.fail_at, run.seed);
    stream->open_source(source, run.block_size);
    ModelStream model(run.file, run.fail_at);
    FuzzChoices choices(run.seed + 7);
    int reads_after_end = 0;
    for (int step = 0; step < 20000 && reads_after_end < 2; ++step) {
        const std::uint32_t pick = choices.below(16);
        const std::size_t limit = pick < 11 ? LIMITS[pick] : 2 + choices.below(299);
        if (choices.below(5) == 0 && !run.key.empty() && !model.at_end() && !model.failed()) {
            // Pieces passed over a block at a time: the stream stops at a
            // piece start, after pieces the model reads without the prefix.
            // (Not after the end: the model does not count a dropped 0x1A.)
            const std::size_t prefix_length =
                1 + choices.below(static_cast<std::uint32_t>(run.key.size()));
            stream->skip_pieces_without_prefix(run.key.data(), prefix_length, limit);
            while (model.position() < stream->position()) {
                std::vector<char> passed(limit, '\xA5');
                model.read_piece(passed.data(), limit);
                fuzz_check(!model.at_end() && !model.failed(),
                           "a piece passed over was a whole piece");
                fuzz_check(
                    std::memcmp(passed.data(), run.key.data(), std::min(prefix_length, limit)) != 0,
                    "a piece passed over does not begin with the prefix");
            }
            fuzz_check(model.position() == stream->position(),
                       "passing over pieces stops at a piece start");
            continue;
        }
        std::vector<char> expected(limit, '\xA5');
        model.read_piece(expected.data(), limit);
        if (choices.below(3) == 0 && !run.key.empty()) {
            const std::size_t prefix_length =
                1 + choices.below(static_cast<std::uint32_t>(run.key.size()));
            if (stream->skip_piece_without_prefix(run.key.data(), prefix_length, limit)) {
                fuzz_check(!model.at_end() && !model.failed(), "a skipped piece was a whole piece");
                // The piece's NUL differs from every byte of a key, so a
                // piece shorter than the prefix differs within the limit.
                fuzz_check(std::memcmp(expected.data(), run.key.data(),
                                       std::min(prefix_length, limit)) != 0,
                           "a skipped piece does not begin with the prefix");
                fuzz_check(stream->at_end() == model.at_end() && stream->failed() == model.failed(),
                           "skipping keeps the indicators");
                continue;
            }
        }
        std::vector<char> actual(limit, '\xA5');
        stream->read_piece(actual.data(), limit);
        fuzz_check(actual == expected, "a piece is the model's, byte for byte");
        fuzz_check(stream->at_end() == model.at_end(), "the end-of-file indicator is the model's");
        fuzz_check(stream->failed() == model.failed(), "the error indicator is the model's");
        if (model.at_end() || model.failed()) ++reads_after_end;
    }
    stream->close();
}

// lookup_entry finds what the model finds, with the same text, the same
// line buffer and the same indicators after it.
void check_lookup(const Run& run) {
    use_line_scan_path(LINE_SCAN_PATHS[(run.seed / 3) % 3]);
    static LineBuffer line_buffer, model_line;
    static TextBuffer text_buffer, model_text;
    char key[ENTRY_KEY_SIZE] = {};
    std::memcpy(key, run.key.data(), run.key.size());

    ModelStream model(run.file, run.fail_at);
    std::int32_t model_length = 0;
    const bool expected = model_lookup(key, model, model_line, model_text, model_length);

    auto stream = std::make_unique<TextStream>();
    ChoppedSource source(run.file, run.fail_at, run.seed);
    stream->open_source(source, run.block_size);
    std::memset(line_buffer, 'G', sizeof line_buffer);
    std::memset(text_buffer, 'G', sizeof text_buffer);
    std::int32_t text_length = -7;
    const bool found = lookup_entry(key, *stream, line_buffer, text_buffer, text_length);
    fuzz_check(found == expected, "lookup_entry finds what the model finds");
    fuzz_check(text_length == model_length, "the text's length is the model's");
    fuzz_check(text_length >= 0 && text_length <= MAX_TEXT_LENGTH, "the text fits its limit");
    fuzz_check(std::memcmp(text_buffer, model_text, sizeof text_buffer) == 0,
               "the text is the model's");
    fuzz_check(std::memcmp(line_buffer, model_line, sizeof line_buffer) == 0,
               "the line buffer is the model's");
    fuzz_check(stream->at_end() == model.at_end() && stream->failed() == model.failed(),
               "the indicators are the model's");
    stream->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const Run run = read_run(input);
    check_stream(run);
    check_lookup(run);
    return 0;
}
