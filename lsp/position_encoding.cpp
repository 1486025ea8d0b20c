#include "lsp/position_encoding.h"

#include <algorithm>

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

LineIndex::LineIndex(std::string_view text, PositionEncoding encoding)
    : text_(text), encoding_(encoding) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            starts_.push_back(i + 1);
        } else if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            starts_.push_back(i + 1);
        }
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
