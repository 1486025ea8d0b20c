// Positions as the protocol counts them: a line and a column, where lines
// end at LF, CR LF or a lone CR, and a column counts the units of the
// encoding that the client and the server agreed on (UTF-8 bytes, UTF-16
// code units or code points). Documents are held as UTF-8, so the server
// works in byte offsets and converts at the edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace lsp {

enum class PositionEncoding { UTF8, UTF16, UTF32 };

// The name the protocol gives it: "utf-8", "utf-16", "utf-32".
const char* encoding_name(PositionEncoding encoding);

// The encoding to use, from the client's capabilities
// (general.positionEncodings): UTF-8 when offered, else UTF-32 when
// offered, else UTF-16, which every client understands.
PositionEncoding negotiate_encoding(const nlohmann::json& capabilities);

struct Position {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
    bool operator==(const Position&) const = default;
};

// The units a code point takes in the encoding, from its UTF-8 lead byte.
std::uint32_t units_of(unsigned char lead, PositionEncoding encoding);

// The line starts of a UTF-8 text, by the protocol's rules, and the
// conversion between byte offsets and positions. The text must outlive it.
class LineIndex {
public:
    LineIndex(std::string_view text, PositionEncoding encoding);

    PositionEncoding encoding() const { return encoding_; }
    std::size_t line_count() const { return starts_.size(); }
    // The starts of the lines that end at LF alone (as the module reads the
    // file): the same as the protocol's unless the text holds a lone CR.
    const std::vector<std::size_t>& lf_line_starts() const {
        return lf_starts_.empty() ? starts_ : lf_starts_;
    }
    // Where a line begins, and where its text ends (before its line end).
    std::size_t line_start(std::size_t line) const { return starts_[line]; }
    std::size_t line_end(std::size_t line) const;

    // The position of a byte offset (at most the text's size). An offset
    // inside a character, or between a CR and its LF, counts as the start of
    // that character or line end.
    Position position_of(std::size_t offset) const;

    // Follows an edit of the text: the bytes from `begin` to `end` were
    // replaced with `inserted` bytes, and `text` is the text now. Only the
    // lines the edit touches are read again; the starts after them move.
    void replace(std::size_t begin, std::size_t end, std::size_t inserted, std::string_view text);

    // The byte offset of a position. A line beyond the last gives the end of
    // the text; a column beyond the line's end gives that end; a column
    // inside a character (half a UTF-16 surrogate pair) gives its start.
    std::size_t offset_of(Position position) const;

private:
    std::string_view text_;
    PositionEncoding encoding_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> lf_starts_;  // empty while no lone CR came
};

}  // namespace lsp
