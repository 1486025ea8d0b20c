// Searching the viewport's text as a reader sees it: the bytes decoded under
// the encoding they are drawn in, a pattern of characters matched against
// the decoded characters, a match always whole characters (grapheme
// clusters), never bytes inside one. In SHIFT_JIS the second byte of 表
// (0x95 0x5C) is no backslash; a flag is not its first regional indicator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/decoded_text.h"
#include "text/text_codec.h"

// How letters' case counts, as less's -i and -I have it.
enum class CaseMode : std::uint8_t {
    SIGNIFICANT,  // the default: A is not a
    SMART,        // -i: case is ignored unless the pattern holds an upper-case letter
    IGNORED,      // -I: case is ignored always
};

// Whether a search for `pattern` ignores case under `mode`.
bool search_ignores_case(CaseMode mode, std::u32string_view pattern);

// One match: byte offsets in the text, the first and one past the last.
struct TextMatch {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    bool operator==(const TextMatch&) const = default;
};

class TextSearch {
public:
    // Decodes `bytes` under `codec` (the text is not kept).
    TextSearch(std::string_view bytes, const text::TextCodec& codec);

    // Every match of `pattern` (not empty), in order; two may overlap ("aa"
    // in "aaa" at 0 and 1). A match begins at the start of a cluster and
    // ends at the end of one.
    std::vector<TextMatch> find_all(std::u32string_view pattern, bool ignore_case) const;

private:
    text::DecodedText decoded_;
    std::vector<std::uint32_t> cluster_at_;  // per code point: its cluster, for ends
};

// The first match that begins at or after `from`, or the last one that begins
// before it (`backward`); the index into `matches` (in order), or -1.
int next_match(const std::vector<TextMatch>& matches, std::uint32_t from, bool backward);
