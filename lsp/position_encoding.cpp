#include "lsp/position_encoding.h"

#include <algorithm>
#include <cstring>

#include "lookup/byte_words.h"

namespace lsp {

const char* encoding_name(PositionEncoding encoding) {
    switch (encoding) {
        case PositionEncoding::UTF8: return "utf-8";
        case PositionEncoding::UTF16: return "utf-16";
        case PositionEncoding::UTF32: return "utf-32";
    }
    return "utf-16";
}

PositionEncoding negotiate_encoding(const nlohmann::json& capabilities) {
    const nlohmann::json* offered = nullptr;
    if (capabilities.is_object()) {
        auto general = capabilities.find("general");
        if (general != capabilities.end() && general->is_object()) {
            auto list = general->find("positionEncodings");
            if (list != general->end() && list->is_array()) offered = &*list;
        }
    }
    if (offered == nullptr) return PositionEncoding::UTF16;
    auto offers = [offered](const char* name) {
        return std::any_of(offered->begin(), offered->end(),
                           [name](const nlohmann::json& item) { return item == name; });
    };
    if (offers("utf-8")) return PositionEncoding::UTF8;
    if (offers("utf-32")) return PositionEncoding::UTF32;
    return PositionEncoding::UTF16;
}

namespace {

// Bytes of the UTF-8 sequence that begins with `lead`; a stray byte counts
// as one, so that a walk always moves on.
std::size_t sequence_length(unsigned char lead) {
    return lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
}

}  // namespace

std::uint32_t units_of(unsigned char lead, PositionEncoding encoding) {
    const std::uint32_t bytes = static_cast<std::uint32_t>(sequence_length(lead));
    switch (encoding) {
        case PositionEncoding::UTF8: return bytes;
        case PositionEncoding::UTF16: return bytes == 4 ? 2 : 1;
        case PositionEncoding::UTF32: return 1;
    }
    return 1;
}

namespace {

// The line starts after the line ends among text[from, to), appended to
// `starts` (and to `lf_starts` for those after an LF, when it is kept: not
// empty). A lone CR that comes first makes `lf_starts` a copy of `starts`.
void scan_line_ends(std::string_view text, std::size_t from, std::size_t to,
                    std::vector<std::size_t>& starts, std::vector<std::size_t>& lf_starts) {
    // Eight bytes at a time: most words hold no line end and are passed
    // over whole; a CR directly before an LF is part of its line end.
    constexpr std::uint64_t LF = byte_word_of('\n'), CR = byte_word_of('\r');
    const char* data = text.data();
    for (std::size_t i = from; i < to;) {
        if (i + BYTE_WORD_SIZE <= to) {
            const std::uint64_t word = load_byte_word(data + i);
            if ((equal_bytes(word, LF) | equal_bytes(word, CR)) == 0) {
                i += BYTE_WORD_SIZE;
                continue;
            }
        }
        for (const std::size_t end = std::min(to, i + BYTE_WORD_SIZE); i < end; ++i) {
            if (data[i] == '\n') {
                starts.push_back(i + 1);
                if (!lf_starts.empty()) lf_starts.push_back(i + 1);
            } else if (data[i] == '\r' && (i + 1 == text.size() || data[i + 1] != '\n')) {
                if (lf_starts.empty()) lf_starts = starts;
                starts.push_back(i + 1);
            }
        }
    }
}

// A list of line starts after an edit: those up to `first_gone` kept,
// those from it to `last_gone` (inclusive) replaced with `rescanned`, and
// those after moved by the edit's growth.
void splice_starts(std::vector<std::size_t>& starts, std::size_t first_gone, std::size_t last_gone,
                   const std::vector<std::size_t>& rescanned, std::size_t removed,
                   std::size_t inserted) {
    const auto gone = std::lower_bound(starts.begin() + 1, starts.end(), first_gone);
    const auto kept = std::upper_bound(gone, starts.end(), last_gone);
    std::vector<std::size_t> after(kept, starts.end());
    starts.erase(gone, starts.end());
    starts.insert(starts.end(), rescanned.begin(), rescanned.end());
    for (std::size_t start : after) starts.push_back(start - removed + inserted);
}

}  // namespace

LineIndex::LineIndex(std::string_view text, PositionEncoding encoding)
    : text_(text), encoding_(encoding) {
    starts_.push_back(0);
    scan_line_ends(text, 0, text.size(), starts_, lf_starts_);
}

void LineIndex::replace(std::size_t begin, std::size_t end, std::size_t inserted,
                        std::string_view text) {
    text_ = text;
    // A start is the offset after its line end. The line end just before
    // the edit may change (a CR whose LF the edit takes or brings), those
    // inside it are gone, those after it stay where they were in the bytes:
    // the line ends from begin - 1 to the end of the inserted bytes are
    // read again from the new text. Each list is read with a first start of
    // 0 that is not kept, so that a first lone CR there copies the LF
    // starts read so far.
    const std::size_t from = begin > 0 ? begin - 1 : 0;
    std::vector<std::size_t> rescanned{0}, lf_rescanned;
    const bool lf_kept = !lf_starts_.empty();
    if (lf_kept) lf_rescanned.push_back(0);
    scan_line_ends(text, from, begin + inserted, rescanned, lf_rescanned);
    // The edit brings the first lone CR: the LF starts are kept apart from
    // now on, and until here they were the same as the starts.
    if (!lf_kept && !lf_rescanned.empty()) lf_starts_ = starts_;
    rescanned.erase(rescanned.begin());
    const std::size_t removed = end - begin;
    splice_starts(starts_, from + 1, end, rescanned, removed, inserted);
    if (!lf_starts_.empty()) {
        if (!lf_rescanned.empty()) lf_rescanned.erase(lf_rescanned.begin());
        splice_starts(lf_starts_, from + 1, end, lf_rescanned, removed, inserted);
    }
}

std::size_t LineIndex::line_end(std::size_t line) const {
    if (line + 1 >= starts_.size()) return text_.size();
    std::size_t end = starts_[line + 1] - 1;  // the LF or the lone CR
    if (text_[end] == '\n' && end > starts_[line] && text_[end - 1] == '\r') --end;
    return end;
}

Position LineIndex::position_of(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(after - starts_.begin()) - 1;
    const std::size_t end = std::min(offset, line_end(line));
    std::uint32_t character = 0;
    for (std::size_t i = starts_[line]; i < end;) {
        const unsigned char lead = static_cast<unsigned char>(text_[i]);
        const std::size_t length = sequence_length(lead);
        if (i + length > end) break;  // the offset is inside this character
        character += units_of(lead, encoding_);
        i += length;
    }
    return {static_cast<std::uint32_t>(line), character};
}

std::size_t LineIndex::offset_of(Position position) const {
    if (position.line >= starts_.size()) return text_.size();
    const std::size_t end = line_end(position.line);
    std::size_t i = starts_[position.line];
    std::uint32_t units = 0;
    while (i < end) {
        const unsigned char lead = static_cast<unsigned char>(text_[i]);
        const std::uint32_t width = units_of(lead, encoding_);
        if (units + width > position.character) break;
        units += width;
        i += std::min(sequence_length(lead), end - i);
    }
    return i;
}

}  // namespace lsp
