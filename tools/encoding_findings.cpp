// The findings about the file's text as a reader sees it, in the encoding it
// is read in (under auto, each line in that of the entry's text that holds
// it, tools/file_encoding.h): lines not valid in it, a viewport's text that begins or ends
// inside a multi-byte character, and keys that look the same but differ in
// bytes.
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "lookup/entry_lookup.h"
#include "text/escape.h"
#include "text/utf8_validation.h"
#include "tools/file_encoding.h"
#include "tools/findings.h"

namespace {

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

// Whether the byte at `at` continues a UTF-8 sequence that began before it.
bool continues_utf8(std::string_view line, std::size_t at) {
    return at > 0 && at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80;
}

// The NFC form of a UTF-8 key, or empty when utf8proc refuses it.
std::string nfc_of(std::string_view key) {
    const std::string copy(key);
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> normal(
        utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(copy.c_str())), &std::free);
    return normal ? std::string(reinterpret_cast<const char*>(normal.get())) : std::string();
}

struct EncodingChecks : FindingChecks {
    const FileEncoding& encoding;

    static bool is_utf8(const text::TextCodec& codec) { return codec.name() == "UTF-8"; }
    // ASCII is valid and reads as itself (UTF-8, CP437).
    static bool ascii_compatible(const text::TextCodec& codec) {
        return is_utf8(codec) || codec.name() == "CP437";
    }

    void invalid_line(int number, std::string_view text, const text::TextCodec& codec) {
        std::size_t column = 1;
        for (const text::DecodedChar& c : codec.decode_characters(text))
            if (c.replaced) {
                column = c.byte_offset + 1;
                break;
            }
        const std::string& name = codec.name();
        Finding& finding =
            add(finding_of(FindingKind::INVALID_ENCODING, number,
                           "this line is not valid " + name +
                               ": a viewport shows a replacement character for its bytes from here",
                           column));
        finding.fix = "write the line in " + name + ", or give the file's encoding with --encoding";
    }

    // A named encoding reads every line alike.
    void invalid_lines() {
        const text::TextCodec& codec = encoding.resolved;
        for (int number = 1; number <= model().line_count(); ++number) {
            const std::string_view text = model().text_of(number);
            if (ascii_compatible(codec) && !has_non_ascii(text)) continue;
            if (!codec.is_valid(text)) invalid_line(number, text, codec);
        }
    }

    // Under auto each line is read as the text that holds it. In a text
    // read as UTF-8, a line that is not (a slip) shows replacement
    // characters. A text read as CP437 for want of UTF-8 is told about,
    // line by line, when the file holds UTF-8 lines too: the file then
    // mixes encodings, and its UTF-8 lines in that text show other
    // characters.
    void auto_lines() {
        if (encoding.valid_utf8) return;  // no line to tell of
        std::vector<int> not_utf8;
        std::size_t utf8_lines = 0;
        for (int number = 1; number <= model().line_count(); ++number) {
            const std::string_view text = model().text_of(number);
            if (!has_non_ascii(text)) continue;
            if (text::is_valid_utf8(text))
                ++utf8_lines;
            else
                not_utf8.push_back(number);
        }
        for (const int line : not_utf8) {
            const std::string_view text = model().text_of(line);
            const std::size_t entry = FileEncoding::entry_of_line(model(), line);
            const bool in_entry = entry != FileEncoding::NO_ENTRY;
            const text::TextCodec& codec = in_entry ? encoding.of_entry(entry) : encoding.resolved;
            if (is_utf8(codec)) {
                invalid_line(line, text, codec);
                continue;
            }
            if (utf8_lines == 0) continue;
            std::string message =
                text_of({"this line is not valid UTF-8, though ",
                         count_of(utf8_lines, "other line is", "other lines are"),
                         ": the file mixes encodings, so ",
                         in_entry ? "its entry's text" : "this line", " is read as CP437"});
            if (in_entry && holds_utf8_line(entry))
                message += ", and the UTF-8 lines of that text show other characters";
            Finding& finding = add(finding_of(FindingKind::INVALID_ENCODING, line,
                                              std::move(message), first_invalid_utf8(text) + 1));
            finding.fix = "write every line in one encoding, or give it with --encoding";
        }
    }

    // Whether the lines of entries()[e] hold one beyond ASCII that is
    // valid UTF-8; each entry's lines read once.
    std::unordered_map<std::size_t, bool> holds_utf8_;
    bool holds_utf8_line(std::size_t e) {
        const auto [at, added] = holds_utf8_.emplace(e, false);
        if (!added) return at->second;
        const Entry& entry = model().entries()[e];
        for (int line = entry.line; line <= std::max(entry.line, entry.last_line); ++line) {
            const std::string_view text = model().text_of(line);
            if (has_non_ascii(text) && text::is_valid_utf8(text)) return at->second = true;
        }
        return false;
    }

    // A text cut at the size limit inside a line: the pieces of one line
    // join again in the text, so only its last piece can end inside a
    // character.
    void cut_texts() {
        for (std::size_t e = 0; e < lookups.model.entries().size(); ++e) {
            TextSpan span;
            if (!is_utf8(encoding.of_entry(e)) || !lookups.text_span(e, span)) continue;
            const ShownText& text = span.text;
            if (text.end != TextEnd::SIZE_LIMIT || !text.last_in_part) continue;
            const bool entry_line = text.last_line == span.first_line && text.last_column == 0;
            const Piece last = model().piece(text.last_line, text.last_column,
                                             entry_line ? SEARCH_READ_LIMIT : BODY_READ_LIMIT);
            const std::size_t end = last.column + last.size;
            if (last.ends_line() || last.length != last.size ||
                !continues_utf8(model().text_of(text.last_line), end))
                continue;
            const std::string key = quoted_key(span.entry->key);
            Finding& finding = add(finding_of(
                FindingKind::CUT_CHARACTER, text.last_line,
                "the text of entry " + key +
                    " is cut at the size limit inside a multi-byte character: a viewport shows the "
                    "first bytes of it alone, a broken character, at the text's end",
                end + 1));
            finding.notes.push_back({span.entry->line, 1, "entry " + key + " begins here"});
            finding.fix = "shorten the entry so that its text ends before this line";
        }
    }

    // A key found at a later piece of a long line, inside a character.
    void keys_found_in_characters() {
        std::unordered_set<std::string_view> told;
        for (std::size_t e = 0; e < model().entries().size(); ++e) {
            const Entry& entry = model().entries()[e];
            const LookupAnswer found = lookups.of(e).by_key;
            if (entry.key_too_long || !found.found || found.column == 0) continue;
            if (!is_utf8(encoding.of_line(model(), found.line))) continue;
            if (!continues_utf8(model().text_of(found.line), found.column)) continue;
            if (!told.insert(entry.key).second) continue;
            Finding& finding = add(finding_of(
                FindingKind::CUT_CHARACTER, found.line,
                "from byte " + std::to_string(found.column + 1) +
                    ", this line is read as a piece of its own inside a multi-byte character; key " +
                    quoted_key(entry.key) +
                    " finds it, so a viewport shows a broken character first",
                found.column + 1));
            finding.fix = "break " + line_number(found.line) + " before byte " +
                          std::to_string(found.column + 1);
        }
    }

    // Keys that look the same: equal in NFC, different in bytes.
    void look_alike_keys() {
        std::unordered_map<std::string, const Entry*> first_by_form;
        for (std::size_t e = 0; e < model().entries().size(); ++e) {
            const Entry& entry = model().entries()[e];
            if (entry.key_too_long || !has_non_ascii(entry.key) || !text::is_valid_utf8(entry.key))
                continue;
            if (!is_utf8(encoding.of_entry(e))) continue;
            const std::string form = nfc_of(entry.key);
            if (form.empty()) continue;
            const auto [at, added] = first_by_form.emplace(form, &entry);
            if (added || at->second->key == entry.key) continue;
            const Entry& other = *at->second;
            Finding& finding = add(finding_of(
                FindingKind::LOOK_ALIKE_KEY, entry.line,
                "key " + quoted_key(entry.key) + " looks the same as key " + quoted_key(other.key) +
                    " (" + line_number(other.line) + ") but differs in bytes (" +
                    text::hex_bytes(entry.key) + " and " + text::hex_bytes(other.key) +
                    "): a reader who types one gets the other's entry, or none"));
            finding.key = entry.key;
            finding.notes.push_back({other.line, 1, "key " + quoted_key(other.key) + " is here"});
        }
    }

    void run() {
        if (encoding.codec.is_auto())
            auto_lines();
        else
            invalid_lines();
        // The checks of characters cut apart, each where UTF-8 reads: a file
        // of ASCII alone has no character of more than a byte.
        if (encoding.beyond_ascii) {
            cut_texts();
            keys_found_in_characters();
        }
        look_alike_keys();
    }
};

}  // namespace

void find_encoding_findings(const FileLookups& lookups, const FileEncoding& encoding,
                            std::vector<Finding>& out) {
    EncodingChecks{{lookups, out}, encoding, {}}.run();
}
