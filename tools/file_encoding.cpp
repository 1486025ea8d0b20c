#include "tools/file_encoding.h"

#include <algorithm>

#include "lookup/byte_words.h"
#include "lookup/entry_lookup.h"
#include "text/auto_encoding.h"
#include "tools/file_model.h"

namespace {

// The entry of the file that reads entries()[e]: itself, or the entry
// whose body its line stands in.
std::size_t reading_entry(const FileModel& model, std::size_t e) {
    const Entry& entry = model.entries()[e];
    if (entry.swallowed_by == 0) return e;
    const Entry* by = model.entry_at(entry.swallowed_by);
    return by != nullptr ? static_cast<std::size_t>(by - model.entries().data()) : e;
}

// What can make an entry's text other than its lines' bytes in UTF-8:
// where the file's ill-formed UTF-8 and its NULs are. With the census of
// all of it, taken from the lines the model marks as holding such bytes.
struct FileScan {
    text::Utf8Census census;
    // The first bytes (rising) of the runs of bytes beyond ASCII that hold
    // an ill-formed piece, and of the NULs. A run ends at an ASCII byte, so
    // it never reaches across a line end.
    std::vector<std::size_t> faults;

    bool fault_within(std::size_t begin, std::size_t end) const {
        const auto at = std::lower_bound(faults.begin(), faults.end(), begin);
        return at != faults.end() && *at < end;
    }
};

FileScan scan(const FileModel& model) {
    FileScan scan;
    const std::string_view bytes = model.bytes();
    // Bytes beyond ASCII and NULs stand only in lines that the model marks.
    for (int line = 1; line <= model.line_count(); ++line) {
        if (!model.beyond_ascii(line)) continue;
        const Line l = model.line(line);
        const std::size_t size = l.offset + l.size;
        for (std::size_t at = l.offset; at < size;) {
            const auto byte = static_cast<unsigned char>(bytes[at]);
            if (byte < 0x80) {
                if (byte == 0) scan.faults.push_back(at);
                ++at;
                continue;
            }
            std::size_t end = at + 1;
            while (end < size && static_cast<unsigned char>(bytes[end]) >= 0x80) ++end;
            // Sequences and ill-formed pieces hold no ASCII byte: the census
            // of the file is the sum of its runs'.
            const text::Utf8Census run = text::take_utf8_census(bytes.substr(at, end - at));
            scan.census.sequences += run.sequences;
            scan.census.ill_formed += run.ill_formed;
            if (run.ill_formed != 0) scan.faults.push_back(at);
            at = end;
        }
    }
    return scan;
}

// Whether auto reads the text that a viewport opening at the entry's line
// holds as UTF-8. The text holds the bytes of the entry's lines from there,
// whole pieces of them, with CR LF for a piece shorter than two bytes;
// only a cut at the size limit (between two pieces of a line) or a NUL (the
// rest of its piece lost) can split a character of lines that are valid
// UTF-8. So most texts are told by their lines alone, without collecting
// them.
bool entry_reads_as_utf8(const FileModel& model, const Entry& entry, const FileScan& scan) {
    const Line& first = model.line(entry.line);
    const Line& last = model.line(std::max(entry.line, entry.last_line));
    if (scan.fault_within(first.offset, last.offset + last.size))
        return text::auto_reads_as_utf8(model.text_bytes_from(entry.line, 0));
    // Each piece adds at most twice its stored bytes: lines of fewer bytes
    // than half the limit are never cut.
    const std::size_t stored = last.offset + last.stored() - first.offset;
    if (2 * stored < static_cast<std::size_t>(TEXT_FILL_LIMIT) ||
        model.text_from(entry.line, 0).end != TextEnd::SIZE_LIMIT)
        return true;
    return text::auto_reads_as_utf8(model.text_bytes_from(entry.line, 0));
}

}  // namespace

bool has_non_ascii(std::string_view bytes) {
    std::size_t at = 0;
    for (; at + BYTE_WORD_SIZE <= bytes.size(); at += BYTE_WORD_SIZE)
        if (non_ascii_bytes(load_byte_word(bytes.data() + at)) != 0) return true;
    for (; at < bytes.size(); ++at)
        if (static_cast<unsigned char>(bytes[at]) >= 0x80) return true;
    return false;
}

namespace {

FileEncoding encoding_of(const text::TextCodec& codec, const FileScan& scan) {
    if (!codec.is_auto()) return {codec, codec, {}, codec, codec, false};
    return {codec,
            text::TextCodec::auto_choice(text::auto_reads_as_utf8(scan.census)),
            {},
            text::TextCodec::auto_choice(true),
            text::TextCodec::auto_choice(false),
            scan.census.ill_formed == 0};
}

}  // namespace

FileEncoding encoding_for(const text::TextCodec& codec, const FileModel& model) {
    if (!codec.is_auto()) return encoding_of(codec, FileScan());
    const FileScan scanned = scan(model);
    FileEncoding encoding = encoding_of(codec, scanned);
    encoding.beyond_ascii = scanned.census.sequences + scanned.census.ill_formed != 0;
    // Without a byte beyond ASCII or a NUL every text reads as the file does.
    if (scanned.census.sequences == 0 && scanned.faults.empty()) return encoding;
    const Entries& entries = model.entries();
    encoding.entry_utf8.resize(entries.size());
    for (std::size_t e = 0; e < entries.size(); ++e)
        if (entries[e].swallowed_by == 0)
            encoding.entry_utf8[e] = entry_reads_as_utf8(model, entries[e], scanned);
    for (std::size_t e = 0; e < entries.size(); ++e)
        if (entries[e].swallowed_by != 0)
            encoding.entry_utf8[e] = encoding.entry_utf8[reading_entry(model, e)];
    return encoding;
}

const text::TextCodec& FileEncoding::of_entry(std::size_t e) const {
    if (entry_utf8.empty() || e >= entry_utf8.size()) return resolved;
    return entry_utf8[e] ? utf8 : cp437;
}

std::size_t FileEncoding::entry_of_line(const FileModel& model, int line) {
    const Entries& entries = model.entries();
    const auto after = std::upper_bound(entries.begin(), entries.end(), line,
                                        [](int l, const Entry& entry) { return l < entry.line; });
    if (after == entries.begin()) return NO_ENTRY;
    const std::size_t e =
        reading_entry(model, static_cast<std::size_t>(after - entries.begin()) - 1);
    const Entry& entry = entries[e];
    return line <= std::max(entry.line, entry.last_line) ? e : NO_ENTRY;
}

const text::TextCodec& FileEncoding::of_line(const FileModel& model, int line) const {
    if (entry_utf8.empty()) return resolved;
    const std::size_t e = entry_of_line(model, line);
    return e == NO_ENTRY ? resolved : of_entry(e);
}
