#include "bench/error_file_generator.h"

#include <cstdio>

namespace {

const char* const WORDS[] = {"device",  "medium",    "the",     "file",    "not",     "found",
                             "retry",   "operation", "drive",   "system",  "memory",  "printer",
                             "session", "cannot",    "be",      "opened",  "check",   "cable",
                             "and",     "a",         "setting", "folder",  "program", "error",
                             "while",   "data",      "was",     "written", "to",      "port"};
constexpr std::size_t WORD_COUNT = sizeof WORDS / sizeof WORDS[0];

// The words of WORDS that begin with a d.
const char* const D_WORDS[] = {"device", "drive", "data"};
constexpr std::size_t D_WORD_COUNT = sizeof D_WORDS / sizeof D_WORDS[0];

// Words of UTF-8 text, two to four bytes a character.
const char* const NON_ASCII_WORDS[] = {"Gerät",    "Datenträger", "überprüfen", "échec",  "fichier",
                                       "ファイル", "エラー",      "設定",       "Ошибка", "диск"};
constexpr std::size_t NON_ASCII_WORD_COUNT = sizeof NON_ASCII_WORDS / sizeof NON_ASCII_WORDS[0];

// xorshift32: small, and the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed != 0 ? seed : 1) {}
    std::size_t below(std::size_t bound) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ % bound;
    }
    std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }

private:
    std::uint32_t state_;
};

// Words up to `width` bytes; a word cut at the end keeps whole characters.
void append_words(std::string& line, std::size_t width, std::size_t non_ascii_one_in,
                  Random& random) {
    while (line.size() < width) {
        if (non_ascii_one_in != 0 && random.below(non_ascii_one_in) == 0)
            line += NON_ASCII_WORDS[random.below(NON_ASCII_WORD_COUNT)];
        else
            line += WORDS[random.below(WORD_COUNT)];
        line += ' ';
    }
    line.resize(width);
    while ((static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
    if ((static_cast<unsigned char>(line.back()) & 0x80) != 0) line.back() = '.';
    if (line.back() == ' ') line.back() = '.';
}

}  // namespace

bool error_file_shape_named(const std::string& name, ErrorFileShape& shape) {
    shape = {};
    if (name == "short") return true;
    if (name == "lf") {
        shape.line_end = "\n";
    } else if (name == "long") {
        shape.body_width_min = 150;
        shape.body_width_max = 2000;
        shape.long_line_one_in = 100;
    } else if (name == "mixed") {
        shape.body_width_min = 20;
        shape.body_width_max = 200;
        shape.non_ascii_one_in = 4;
    } else if (name == "alike") {
        shape.body_begins_with_d = true;
    } else if (name == "dense") {
        shape.body_lines_min = 1;
        shape.body_lines_max = 1;
        shape.empty_line_one_in = 1000000;
        shape.body_width_min = 20;
        shape.body_width_max = 40;
    } else {
        return false;
    }
    return true;
}

std::string error_file_key(std::size_t number) {
    char key[16];
    std::snprintf(key, sizeof key, "E%07zu", number);
    return key;
}

bool write_error_file(const std::string& path, const ErrorFileShape& shape,
                      GeneratedErrorFile& file) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    Random random(shape.seed);
    file = {};
    std::string entry;
    std::string line;
    while (file.size < shape.size) {
        const std::string key = error_file_key(++file.entries);
        entry = key + " ";
        append_words(entry, entry.size() + random.between(12, 40), 0, random);
        entry += shape.line_end;
        for (std::size_t lines = random.between(shape.body_lines_min, shape.body_lines_max);
             lines > 0; --lines) {
            if (random.below(shape.empty_line_one_in) == 0) {
                entry += shape.line_end;
                continue;
            }
            line = shape.body_indent;
            if (shape.body_starts_with_key) line += key + " ";
            if (shape.body_begins_with_d)
                line += D_WORDS[random.below(D_WORD_COUNT)] + std::string(" ");
            const std::size_t width =
                shape.long_line_one_in != 0 && random.below(shape.long_line_one_in) == 0
                    ? LONGEST_BODY_LINE
                    : random.between(shape.body_width_min, shape.body_width_max);
            append_words(line, width, shape.non_ascii_one_in, random);
            entry += line + shape.line_end;
        }
        entry += "---------" + shape.line_end;
        if (shape.block_size != 0) {
            // When the entry reaches past the end of a block, lengthen the
            // line that ends last before it so that its CR is the block's
            // last byte and the LF the next block's first.
            const std::size_t block_end = (file.size / shape.block_size + 1) * shape.block_size;
            if (file.size + entry.size() > block_end) {
                const std::size_t last = block_end - 1 - file.size;
                const std::size_t cr = entry.rfind('\r', last);
                if (cr != std::string::npos) entry.insert(cr, std::string(last - cr, 'x'));
            }
        }
        if (std::fwrite(entry.data(), 1, entry.size(), out) != entry.size()) {
            std::fclose(out);
            return false;
        }
        file.size += entry.size();
        file.last_key = key;
    }
    return std::fclose(out) == 0;
}
