#include "tools/encoding_check.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "text/escape.h"
#include "text/utf8_validation.h"

namespace {

std::string line_number(int line) { return "line " + std::to_string(line); }

// The first byte at which `bytes` stop being valid UTF-8, or npos.
std::size_t first_invalid_utf8(std::string_view bytes) {
    for (std::size_t length = bytes.size(), at = 0; at < length;) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        while (end < length && end < at + 4 &&
               (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
            ++end;
        if (!text::is_valid_utf8(bytes.substr(at, end - at))) return at;
        at = end;
    }
    return std::string_view::npos;
}

// Eight bytes at a time: most lines are ASCII.
bool has_non_ascii(std::string_view bytes) {
    std::size_t at = 0;
    for (std::uint64_t word; at + 8 <= bytes.size(); at += 8) {
        std::memcpy(&word, bytes.data() + at, 8);
        if ((word & 0x8080808080808080ULL) != 0) return true;
    }
    for (; at < bytes.size(); ++at)
        if (static_cast<unsigned char>(bytes[at]) >= 0x80) return true;
    return false;
}

// is_valid_utf8 for a text of lines, most of them ASCII: ASCII bytes are
// passed over 32 at a time, and only a line's stretch from
// its first other byte to its LF is validated (an LF is never part of a
// sequence, and the ASCII bytes before are whole characters).
bool is_valid_utf8_text(std::string_view bytes) {
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size;) {
        if (at + 32 <= size) {
            std::uint64_t words[4];
            std::memcpy(words, bytes.data() + at, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                at += 32;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const void* lf = std::memchr(bytes.data() + at, '\n', size - at);
        const std::size_t end =
            lf == nullptr ? size
                          : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data());
        if (!text::is_valid_utf8(bytes.substr(at, end - at))) return false;
        at = end;
    }
    return true;
}

// Whether a UTF-8 text that ends (or begins) at `at` splits a character:
// the byte there continues a sequence that began before it.
bool splits_utf8(std::string_view line, std::size_t at) {
    return at > 0 && at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
}

// The NFC form of a UTF-8 key, or empty when utf8proc refuses it.
std::string nfc_of(std::string_view key) {
    const std::string copy(key);
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> normal(
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(copy.c_str())), &std::free);
    return normal ? std::string(reinterpret_cast<const char*>(normal.get())) : std::string();
}

Finding finding_at(int line, std::size_t column, FindingKind kind, std::string text) {
    Finding finding;
    finding.line = line;
    finding.column = column;
    finding.severity = Severity::WARNING;
    finding.kind = kind;
    finding.text = std::move(text);
    return finding;
}

}  // namespace

FileEncoding encoding_for(const text::TextCodec& codec, std::string_view bytes,
                          const std::function<void(std::size_t)>& done_before) {
    if (!codec.is_auto()) return {codec, codec};
    // An LF is never part of a UTF-8 sequence, so the file is valid UTF-8
    // when each stretch that ends at an LF is.
    constexpr std::size_t STRETCH = std::size_t{8} << 20;
    bool valid = true;
    for (std::size_t at = 0; valid && at < bytes.size();) {
        std::size_t end = std::min(bytes.size(), at + STRETCH);
        if (end < bytes.size()) {
            const void* lf = std::memchr(bytes.data() + end, '\n', bytes.size() - end);
            end = lf == nullptr
                      ? bytes.size()
                      : static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
        }
        valid = is_valid_utf8_text(bytes.substr(at, end - at));
        at = end;
        if (done_before) done_before(at);
    }
    return {codec, codec.resolved_for(valid ? std::string_view() : std::string_view("\xff", 1))};
}

EncodingChecker::EncodingChecker(const FileEncoding& encoding)
    : encoding_(encoding),
      utf8_(encoding.resolved.name() == "UTF-8"),
      ascii_compatible_(utf8_ || encoding.resolved.name() == "CP437"),
      mixed_check_(encoding.codec.is_auto() && !utf8_) {}

void EncodingChecker::visit_line(const FileAnalysis& analysis, const LineVisit& line) {
    // Printable ASCII is valid and whole in UTF-8 and CP437, and is never
    // cut inside a character.
    if (line.plain && (mixed_check_ || ascii_compatible_)) return;
    const std::string_view text = line.text;
    const int number = line.number;
    if (mixed_check_) {
        if (!has_non_ascii(text)) return;
        if (text::is_valid_utf8(text)) {
            ++utf8_lines_;
            return;
        }
        not_utf8_.push_back({number, first_invalid_utf8(text)});
        return;
    }
    // Lines not valid in the encoding.
    const bool ascii = line.plain ? true : utf8_ && !has_non_ascii(text);
    if (!(ascii && ascii_compatible_) && !encoding_.resolved.is_valid(text)) {
        std::size_t column = 1;
        for (const text::DecodedChar& c : encoding_.resolved.decode_characters(text))
            if (c.replaced) {
                column = c.byte_offset + 1;
                break;
            }
        Finding finding =
            finding_at(number, column, FindingKind::INVALID_ENCODING,
                       "this line is not valid " + encoding_.resolved.name() +
                           ": a viewport shows a replacement character for its bytes from here");
        finding.fix = "write the line in " + encoding_.resolved.name() +
                      ", or give the file's encoding with --encoding";
        findings_.push_back(std::move(finding));
    }
    // A viewport's text that ends inside a character: the pieces of one
    // line join again in the text, so only where the text stops inside a
    // line (the size limit) is a character broken at its end.
    const EntryInfo* entry = line.owner;
    if (!utf8_ || entry == nullptr || entry->text_end != TextEnd::SIZE_LIMIT ||
        entry->stop == EntryInfo::NO_STOP)
        return;
    const TextStop& stop = analysis.stop_of(*entry);
    if (stop.last_shown_line != number || !stop.last_shown_in_part) return;
    for (const Piece& piece : line.viewport) {
        const std::size_t end = piece.column + piece.content().size();
        if (!piece.ends_line() && splits_utf8(text, end) && end == piece.column + piece.length) {
            Finding finding = finding_at(
                number, end + 1, FindingKind::CUT_CHARACTER,
                "the text of entry " + quoted_key(entry->key()) +
                    " is cut at the size limit inside a multi-byte character: a viewport shows the "
                    "first bytes of it alone, a broken character, at the text's end");
            finding.notes.push_back(
                {entry->line, 1, "entry " + quoted_key(entry->key()) + " begins here"});
            finding.fix = "shorten the entry so that its text ends before this line";
            findings_.push_back(std::move(finding));
        }
    }
}

std::vector<Finding> EncodingChecker::finish(const FileAnalysis& analysis) {
    std::vector<Finding> findings = std::move(findings_);
    for (const BadLine& bad : not_utf8_) {
        if (utf8_lines_ == 0) break;
        Finding finding = finding_at(
            bad.line, bad.column + 1, FindingKind::INVALID_ENCODING,
            "this line is not valid UTF-8, though " + std::to_string(utf8_lines_) +
                (utf8_lines_ == 1 ? " other line is" : " other lines are") +
                ": the file mixes encodings, so it is read as CP437, and its UTF-8 lines show other "
                "characters");
        finding.fix = "write every line in one encoding, or give it with --encoding";
        findings.push_back(std::move(finding));
    }
    if (!utf8_) return findings;
    for (const EntryInfo& entry : analysis.entries) {
        // A key found at a later piece of a long line, inside a character.
        if (!entry.key_too_long && entry.found_line > 0 && entry.found_column > 0 &&
            entry.found_in_character) {
            Finding finding = finding_at(
                entry.found_line, entry.found_column + 1, FindingKind::CUT_CHARACTER,
                "from byte " + std::to_string(entry.found_column + 1) +
                    ", this line is read as a piece of its own inside a multi-byte character; key " +
                    quoted_key(entry.key()) +
                    " finds it, so a viewport shows a broken character first");
            finding.fix = "break " + line_number(entry.found_line) + " before byte " +
                          std::to_string(entry.found_column + 1);
            findings.push_back(std::move(finding));
        }
    }

    // Keys that look the same: equal in NFC, different in bytes.
    std::unordered_map<std::string, const EntryInfo*> first_by_form;
    for (const EntryInfo& entry : analysis.entries) {
        if (entry.key_too_long || !has_non_ascii(entry.key()) || !text::is_valid_utf8(entry.key()))
            continue;
        const std::string form = nfc_of(entry.key());
        if (form.empty()) continue;
        const auto [at, added] = first_by_form.emplace(form, &entry);
        if (added || at->second->key() == entry.key()) continue;
        const EntryInfo& other = *at->second;
        Finding finding = finding_at(
            entry.line, 1, FindingKind::LOOK_ALIKE_KEY,
            "key " + quoted_key(entry.key()) + " looks the same as key " + quoted_key(other.key()) +
                " (" + line_number(other.line) + ") but differs in bytes (" +
                text::hex_bytes(entry.key()) + " and " + text::hex_bytes(other.key()) +
                "): a reader who types one gets the other's entry, or none");
        finding.key = entry.key();
        finding.notes.push_back({other.line, 1, "key " + quoted_key(other.key()) + " is here"});
        finding.fix = "write both keys with the same bytes (composed, NFC), or rename one";
        findings.push_back(std::move(finding));
    }
    return findings;
}
