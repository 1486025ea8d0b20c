#include "tools/encoding_check.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "text/escape.h"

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
        while (end < length && end < at + 4 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) ++end;
        if (!is_valid_utf8(bytes.substr(at, end - at))) return at;
        at = end;
    }
    return std::string_view::npos;
}

bool has_non_ascii(std::string_view bytes) {
    for (char byte : bytes)
        if (static_cast<unsigned char>(byte) >= 0x80) return true;
    return false;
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

}   // namespace

FileEncoding encoding_for(const text::TextCodec& codec, std::string_view bytes) {
    return {codec, codec.resolved_for(bytes)};
}

std::vector<Finding> check_encoding(const FileAnalysis& analysis, const FileEncoding& encoding) {
    std::vector<Finding> findings;
    const bool utf8 = encoding.resolved.name() == "UTF-8";

    // Lines not valid in the encoding. Chosen by auto, CP437 reads every
    // byte, so the finding is about a file that holds UTF-8 lines and
    // lines that are not: it mixes encodings, and its UTF-8 lines show as
    // other characters.
    if (encoding.codec.is_auto() && !utf8) {
        std::size_t utf8_lines = 0;
        for (const FileLine& line : analysis.lines)
            if (has_non_ascii(line.text) && is_valid_utf8(line.text)) ++utf8_lines;
        if (utf8_lines > 0) {
            for (std::size_t i = 0; i < analysis.lines.size(); ++i) {
                const std::size_t bad = first_invalid_utf8(analysis.lines[i].text);
                if (bad == std::string_view::npos) continue;
                Finding finding = finding_at(
                    static_cast<int>(i) + 1, bad + 1, FindingKind::INVALID_ENCODING,
                    "this line is not valid UTF-8, though " + std::to_string(utf8_lines) +
                        (utf8_lines == 1 ? " other line is" : " other lines are") +
                        ": the file mixes encodings, so it is read as CP437, and its UTF-8 lines show other "
                        "characters");
                finding.fix = "write every line in one encoding, or give it with --encoding";
                findings.push_back(std::move(finding));
            }
        }
    } else if (!encoding.codec.is_auto() || utf8) {
        for (std::size_t i = 0; i < analysis.lines.size(); ++i) {
            const std::string_view text = analysis.lines[i].text;
            if (utf8 ? !has_non_ascii(text) : false) continue;
            if (encoding.resolved.is_valid(text)) continue;
            std::size_t column = 1;
            for (const text::DecodedChar& c : encoding.resolved.decode_characters(text))
                if (c.replaced) {
                    column = c.byte_offset + 1;
                    break;
                }
            Finding finding = finding_at(static_cast<int>(i) + 1, column, FindingKind::INVALID_ENCODING,
                                         "this line is not valid " + encoding.resolved.name() +
                                             ": a viewport shows a replacement character for its bytes from here");
            finding.fix = "write the line in " + encoding.resolved.name() + ", or give the file's encoding with --encoding";
            findings.push_back(std::move(finding));
        }
    }

    if (utf8) {
        // A viewport's text that ends or begins inside a character: the
        // pieces of one line join again in the text, so only where the
        // text stops inside a line (the size limit) or starts there (a key
        // found at a later piece of a long line) is a character broken.
        for (const EntryInfo& entry : analysis.entries) {
            if (entry.shown && entry.text_end == TextEnd::SIZE_LIMIT && entry.last_shown_in_part) {
                const std::string_view line = analysis.lines[static_cast<std::size_t>(entry.last_shown_line - 1)].text;
                for (const Piece& piece : analysis.text_pieces_of(entry.last_shown_line)) {
                    const std::size_t end = piece.column + piece.content().size();
                    if (!piece.ends_line() && splits_utf8(line, end) && end == piece.column + piece.length) {
                        Finding finding = finding_at(
                            entry.last_shown_line, end + 1, FindingKind::CUT_CHARACTER,
                            "the text of entry " + quoted_key(entry.key) +
                                " is cut at the size limit inside a multi-byte character: a viewport shows the "
                                "first bytes of it alone, a broken character, at the text's end");
                        finding.notes.push_back({entry.line, 1, "entry " + quoted_key(entry.key) + " begins here"});
                        finding.fix = "shorten the entry so that its text ends before this line";
                        findings.push_back(std::move(finding));
                    }
                }
            }
            if (!entry.key_too_long && entry.found_line > 0 && entry.found_column > 0) {
                const std::string_view line = analysis.lines[static_cast<std::size_t>(entry.found_line - 1)].text;
                if (splits_utf8(line, entry.found_column)) {
                    Finding finding = finding_at(
                        entry.found_line, entry.found_column + 1, FindingKind::CUT_CHARACTER,
                        "from byte " + std::to_string(entry.found_column + 1) +
                            ", this line is read as a piece of its own inside a multi-byte character; key " +
                            quoted_key(entry.key) + " finds it, so a viewport shows a broken character first");
                    finding.fix = "break " + line_number(entry.found_line) + " before byte " +
                                  std::to_string(entry.found_column + 1);
                    findings.push_back(std::move(finding));
                }
            }
        }

        // Keys that look the same: equal in NFC, different in bytes.
        std::unordered_map<std::string, const EntryInfo*> first_by_form;
        for (const EntryInfo& entry : analysis.entries) {
            if (entry.key_too_long || !has_non_ascii(entry.key) || !is_valid_utf8(entry.key)) continue;
            const std::string form = nfc_of(entry.key);
            if (form.empty()) continue;
            const auto [at, added] = first_by_form.emplace(form, &entry);
            if (added || at->second->key == entry.key) continue;
            const EntryInfo& other = *at->second;
            Finding finding = finding_at(
                entry.line, 1, FindingKind::LOOK_ALIKE_KEY,
                "key " + quoted_key(entry.key) + " looks the same as key " + quoted_key(other.key) + " (" +
                    line_number(other.line) + ") but differs in bytes (" + hex_bytes(entry.key) + " and " +
                    hex_bytes(other.key) + "): a reader who types one gets the other's entry, or none");
            finding.key = entry.key;
            finding.notes.push_back({other.line, 1, "key " + quoted_key(other.key) + " is here"});
            finding.fix = "write both keys with the same bytes (composed, NFC), or rename one";
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}
