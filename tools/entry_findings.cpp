// The findings about entries and their keys: what a viewport asking for
// each key shows, and the entries a missing separator swallows.
#include <string>

#include "lookup/entry_lookup.h"
#include "tools/findings.h"

namespace {

constexpr std::string_view BLANK_FIRST =
    "this line begins with a blank, and a key is compared from a line's first byte";

struct EntryChecks : FindingChecks {
    // Whether the entry line has no line end: the file's last line lacks one.
    bool unended(const Entry& entry) const {
        return entry.line == model().line_count() && model().last_line_unended();
    }

    void no_entry() {
        if (!model().entries().empty()) return;
        add(finding_of(FindingKind::NO_ENTRY, 1,
                       model().line_count() == 0 ? "the file is empty: it holds no entry"
                                                 : "the file holds no entry"));
    }

    // An editor hides a byte order mark; the lookup compares it like any
    // other bytes, so the key an author sees finds something else.
    void byte_order_mark() {
        if (!model().byte_order_mark()) return;
        std::string text =
            "the file begins with a UTF-8 byte order mark (the bytes EF BB BF), which an editor hides but "
            "the lookup takes as the first bytes of line 1";
        const std::string_view visible = lookups.visible_first_key;
        if (!visible.empty() && visible.size() <= MAX_KEY_LENGTH) {
            const int found = lookups.visible_first_key_line;
            text = text_of({text, ": the key of this entry is ",
                            quoted_key(model().entries().front().key), ", and key ",
                            quoted_key(visible),
                            found == 0 ? std::string(" finds nothing")
                                       : text_of({" finds ", line_number(found), " instead"})});
        }
        add(finding_of(FindingKind::BYTE_ORDER_MARK, 1, std::move(text)));
    }

    // What else reaches an entry that its own key does not show.
    static std::string reach_text(const EntryLookup& lookup) {
        if (lookup.reachable)
            return text_of({"; a key of ", quoted_key(lookup.reaching_key), " would show it"});
        return text_of(
            {"; no key of at most ", std::to_string(MAX_KEY_LENGTH), " bytes would show it"});
    }

    void key_too_long(const Entry& entry, const EntryLookup& lookup) {
        Finding& finding = add(finding_of(
            FindingKind::KEY_TOO_LONG, entry.line,
            text_of({"key ", quoted_key(entry.key), " is ", bytes_count(entry.key.size()),
                     " long: no viewport can ask for this key, as a viewport's key holds at most ",
                     std::to_string(MAX_KEY_LENGTH), " bytes", reach_text(lookup)})));
        finding.key = entry.key;
    }

    void key_not_found(const Entry& entry, const EntryLookup& lookup) {
        std::string why;
        if (entry.indented)
            why = text_of({": ", BLANK_FIRST});
        else if (unended(entry))
            why = text_of({": this is the last line, it has no line end and it is shorter than ",
                           std::to_string(SEARCH_READ_LIMIT - 1),
                           " bytes, so the search never uses it"});
        Finding& finding = add(finding_of(
            FindingKind::KEY_NOT_FOUND, entry.line,
            text_of({"key ", quoted_key(entry.key), " finds nothing", why, reach_text(lookup)})));
        finding.key = entry.key;
        if (entry.indented)
            finding.fix = "remove the blanks before the key";
        else if (unended(entry))
            finding.fix = "end the last line with a line end";
    }

    void key_shadowed(const Entry& entry, const EntryLookup& lookup) {
        const LookupAnswer& found = lookup.by_key;
        const Entry* other = model().entry_at(found.line);
        const bool duplicate = found.column == 0 && found.line < entry.line && other != nullptr &&
                               other->key == entry.key;
        Finding& finding =
            add(finding_of(duplicate ? FindingKind::DUPLICATE_KEY : FindingKind::KEY_SHADOWED,
                           entry.line, text_of({shadow_text(entry, found), reach_text(lookup)})));
        finding.key = entry.key;
        add_shadow_notes(entry, found, finding);
    }

    std::string shadow_text(const Entry& entry, const LookupAnswer& found) const {
        const std::string key = quoted_key(entry.key);
        const std::string at = line_number(found.line);
        if (found.line > entry.line || (found.line == entry.line && found.column > 0))
            return text_of({"key ", key, " finds ", at, " instead", entry.indented ? ": " : "",
                            entry.indented ? BLANK_FIRST : ""});
        if (found.column > 0)
            return text_of(
                {"key ", key, " finds ", at, " first: from ", byte_number(found.column),
                 ", that line is read as a piece of its own, which begins with the key, so a viewport "
                 "shows the text from there instead"});
        if (const Entry* other = model().entry_at(found.line)) {
            if (other->key == entry.key)
                return text_of(
                    {"duplicate key ", key, ": it finds ", at,
                     " first, which has the same key, so a viewport shows that entry instead"});
            return text_of({"key ", key, " finds ", at, " first, whose key ",
                            quoted_key(other->key),
                            " begins with it, so a viewport shows that entry instead"});
        }
        return text_of({"key ", key, " finds ", at,
                        " first, which begins with it, so a viewport shows the text from ", at,
                        " instead"});
    }

    // The places a shadowed key's finding points to.
    void add_shadow_notes(const Entry& entry, const LookupAnswer& found, Finding& finding) const {
        const std::string key = quoted_key(entry.key);
        const Entry* other = model().entry_at(found.line);
        const std::size_t column = found.column + 1;
        if (finding.kind == FindingKind::DUPLICATE_KEY) {
            finding.notes.push_back(
                {found.line, 1, text_of({"the first definition of ", key, " is here"})});
        } else if (found.line >= entry.line) {
            finding.notes.push_back(
                {found.line, column, text_of({"key ", key, " finds this line"})});
            if (entry.indented) finding.fix = "remove the blanks before the key";
        } else if (found.column > 0) {
            finding.notes.push_back(
                {found.line, column, text_of({"this piece of a long line begins with ", key})});
            finding.fix = text_of({"break ", line_number(found.line), " before ",
                                   byte_number(found.column), ", or rename the key"});
        } else if (other != nullptr) {
            finding.notes.push_back({found.line, 1,
                                     text_of({"entry ", quoted_key(other->key), " begins with ",
                                              key, " and comes first"})});
            finding.fix = text_of(
                {"rename one of the two keys so that neither begins with the other, or move entry ",
                 key, " before ", line_number(found.line)});
        } else {
            finding.notes.push_back(
                {found.line, 1, text_of({"this line begins with ", key, " and comes first"})});
            finding.fix = text_of({"reword ", line_number(found.line),
                                   " so that it does not begin with ", key, ", or indent it"});
        }
    }

    // A text cut at the size limit: the lookup adds no piece once the text
    // holds more than TEXT_FILL_LIMIT bytes, so the whole entry fits when
    // its text before its last piece holds at most that many.
    void text_cut(const Entry& entry, const ShownText& text) {
        Finding& finding = add(finding_of(
            FindingKind::TEXT_CUT, entry.line,
            text_of({"entry ", quoted_key(entry.key),
                     " is cut at the size limit: a viewport shows ", bytes_count(text.length), ", ",
                     line_number(text.last_line), " is the last one shown",
                     text.last_in_part ? " (in part)" : "", ", and ", bytes_count(text.lost_bytes),
                     " of the entry are lost"})));
        const std::size_t before_last = text.length + text.lost_bytes -
                                        model().last_piece_added(text.stop_line, text.stop_column);
        finding.fix = text_of(
            {"shorten the entry's text by at least ",
             bytes_count(before_last - static_cast<std::size_t>(TEXT_FILL_LIMIT)),
             ", or split it into two entries: no piece is added once the text holds more than ",
             std::to_string(TEXT_FILL_LIMIT), " bytes, and this one holds ",
             std::to_string(before_last), " before its last piece"});
    }

    void text_ended_by_piece(const Entry& entry, const ShownText& text) {
        const std::string key = quoted_key(entry.key);
        Finding& finding = add(finding_of(
            FindingKind::TEXT_ENDED_BY_PIECE, text.stop_line,
            text_of(
                {"from ", byte_number(text.stop_column),
                 ", this line is read as a piece of its own that begins with nine hyphens, which ends "
                 "the text of entry ",
                 key, " (", line_number(entry.line), "): ", bytes_count(text.lost_bytes),
                 " of the entry are lost"}),
            text.stop_column + 1));
        finding.notes.push_back({entry.line, 1, text_of({"entry ", key, " begins here"})});
        finding.fix = text_of(
            {"break ", line_number(text.stop_line), " before ", byte_number(text.stop_column)});
    }

    // A line read as the entry line of an entry the file lacks.
    void missing_separator(const Entry& entry) {
        if (entry.look_alike_line != 0) return;  // told in a note of the look-alike's warning
        const Entry* owner = model().entry_at(entry.swallowed_by);
        const std::string owner_key = owner != nullptr ? quoted_key(owner->key) : std::string("?");
        Finding& finding = add(finding_of(
            FindingKind::MISSING_SEPARATOR, entry.line,
            text_of({"this line reads as the entry line of an entry ", quoted_key(entry.key),
                     ", but no separator line comes before it, so it is body text of entry ",
                     owner_key, ": a viewport asking for ", owner_key,
                     " shows it and the lines after it"})));
        finding.key = entry.key;
        finding.notes.push_back(
            {entry.swallowed_by, 1,
             text_of({"entry ", owner_key, " swallows it; its text begins here"})});
        finding.fix =
            text_of({"insert a separator line of nine hyphens before ", line_number(entry.line)});
    }

    void entry(const Entry& entry) {
        const EntryLookup& lookup = lookups.of(entry);
        if (entry.swallowed_by != 0) return missing_separator(entry);
        if (entry.key_too_long) return key_too_long(entry, lookup);
        if (!lookup.by_key.found) return key_not_found(entry, lookup);
        if (!lookup.shown) return key_shadowed(entry, lookup);
        const ShownText& text = lookup.by_key.text;
        if (text.end == TextEnd::SIZE_LIMIT) text_cut(entry, text);
        if (text.end == TextEnd::PIECE_SEPARATOR) text_ended_by_piece(entry, text);
    }
};

}  // namespace

void find_entry_findings(const FileLookups& lookups, std::vector<Finding>& out) {
    EntryChecks checks{{lookups, out}};
    checks.no_entry();
    checks.byte_order_mark();
    for (const Entry& entry : lookups.model.entries()) checks.entry(entry);
}
