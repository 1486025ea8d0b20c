// The findings of `errtxt check`: the traps of an error text file that no
// error reveals, where a viewport would show a wrong or shortened text and
// nothing says so. Each kind is defined once, in FINDING_KINDS; each check
// is a small function over the model and its lookups.
//
// An error is a trap where a viewport shows the wrong entry, or none, or
// loses text the author wrote; a warning one where a viewport shows
// something the author likely did not mean, but nothing is lost. Claims
// about keys are about the key: what a viewport asking for it shows; where
// another key of at most 15 bytes shows the entry, the finding names it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/key_finds.h"

enum class Severity { WARNING, ERROR };

// In the order in which findings on the same line are listed.
enum class FindingKind {
    NO_ENTRY,
    BYTE_ORDER_MARK,
    KEY_TOO_LONG,
    KEY_SHADOWED,
    DUPLICATE_KEY,
    KEY_NOT_FOUND,
    MISSING_SEPARATOR,
    TEXT_CUT,
    TEXT_ENDED_BY_PIECE,
    UNENDED_LAST_LINE,
    NUL_BYTE,
    EXTRA_EMPTY_LINE,
    SEPARATOR_LOOK_ALIKE,
    LONE_CR,
    INNER_END_MARK,
    INVALID_ENCODING,
    CUT_CHARACTER,
    LOOK_ALIKE_KEY,
};

// What a kind is, once: its name for -W and the formats, its severity (a
// last line without a line end is an error only when bytes are lost; the
// table gives the error), what it is about (SARIF's rule), and the fix that
// mends every finding of it, when one does (else each finding names its own).
struct FindingKindInfo {
    FindingKind kind;
    std::string_view name;
    Severity severity;
    std::string_view description;
    std::string_view fix;
};

inline constexpr FindingKindInfo FINDING_KINDS[] = {
    {FindingKind::NO_ENTRY, "no-entry", Severity::WARNING, "The file holds no entry", ""},
    {FindingKind::BYTE_ORDER_MARK, "byte-order-mark", Severity::ERROR,
     "The file begins with a UTF-8 byte order mark", "save the file without a byte order mark"},
    {FindingKind::KEY_TOO_LONG, "key-too-long", Severity::ERROR,
     "A key longer than a viewport's key can be", "shorten the key to at most 15 bytes"},
    {FindingKind::KEY_SHADOWED, "shadowed-key", Severity::ERROR,
     "A key that finds another line first, or later", ""},
    {FindingKind::DUPLICATE_KEY, "duplicate-key", Severity::ERROR,
     "A key that an earlier entry has too",
     "rename one of the two keys, or remove the second entry"},
    {FindingKind::KEY_NOT_FOUND, "key-not-found", Severity::ERROR, "A key that finds nothing", ""},
    {FindingKind::MISSING_SEPARATOR, "missing-separator", Severity::WARNING,
     "An entry line without a separator line before it", ""},
    {FindingKind::TEXT_CUT, "text-cut", Severity::ERROR, "An entry text cut at the size limit", ""},
    {FindingKind::TEXT_ENDED_BY_PIECE, "piece-separator", Severity::ERROR,
     "A piece of a long line read as a separator", ""},
    {FindingKind::UNENDED_LAST_LINE, "unended-last-line", Severity::ERROR,
     "A last line without a line end", "end the last line with a line end"},
    {FindingKind::NUL_BYTE, "nul-byte", Severity::ERROR, "A NUL byte in a line",
     "remove the NUL byte"},
    {FindingKind::EXTRA_EMPTY_LINE, "extra-empty-line", Severity::WARNING,
     "A line end read as a piece of its own, which the text holds as CR LF",
     "change the line's length by a byte, if the CR LF matters"},
    {FindingKind::SEPARATOR_LOOK_ALIKE, "separator-look-alike", Severity::WARNING,
     "A line that looks like a separator and is not one",
     "begin the line with nine hyphens, at its first byte"},
    {FindingKind::LONE_CR, "lone-cr", Severity::WARNING, "A CR not followed by LF",
     "remove the CR, or end the line with CR LF"},
    {FindingKind::INNER_END_MARK, "inner-end-mark", Severity::WARNING,
     "A 0x1A byte before the file's end", "remove the 0x1A byte"},
    {FindingKind::INVALID_ENCODING, "invalid-encoding", Severity::WARNING,
     "A line not valid in the file's encoding", ""},
    {FindingKind::CUT_CHARACTER, "cut-character", Severity::WARNING,
     "A viewport's text that begins or ends inside a character", ""},
    {FindingKind::LOOK_ALIKE_KEY, "look-alike-key", Severity::WARNING,
     "Two keys that look the same but differ in bytes",
     "write both keys with the same bytes (composed, NFC), or rename one"},
};

const FindingKindInfo& kind_info(FindingKind kind);
std::string_view finding_name(FindingKind kind);
// The kind a name stands for; false when none does.
bool finding_kind_named(std::string_view name, FindingKind& kind);

// A place related to a finding: the line that shadows a key, the first
// definition of a duplicate, the entry that swallows a line.
struct Note {
    int line = 0;            // 1-based
    std::size_t column = 1;  // 1-based byte of the line
    std::string text;
};

struct Finding {
    int line = 0;  // 1-based
    Severity severity = Severity::WARNING;
    FindingKind kind = FindingKind::NO_ENTRY;
    std::string text;         // the message, without file, line and severity
    std::size_t column = 1;   // 1-based byte of the line
    std::vector<Note> notes;  // related places, in order
    std::string fix;          // the action that mends it, or empty
    std::string key;          // the key the finding is about, its bytes whole, or empty
};

struct FileEncoding;

// Every finding of a file, sorted by line and, on one line, by kind; with
// an encoding, those about its text in that encoding too.
std::vector<Finding> find_findings(const FileLookups& lookups,
                                   const FileEncoding* encoding = nullptr);

// The same from the bytes alone: the model and its lookups made here.
std::vector<Finding> check_error_file(std::string_view bytes,
                                      const FileEncoding* encoding = nullptr);

// A key as messages quote it: its bytes made printable, between
// apostrophes; a key longer than 40 bytes is cut after 32 and its length
// told ("'abc...' (100000 bytes)").
std::string quoted_key(std::string_view key);

// What each part of the checks below works on: the file's lookups (and its
// model through them), and the findings it adds to.
struct FindingChecks {
    const FileLookups& lookups;
    std::vector<Finding>& out;

    const FileModel& model() const { return lookups.model; }

    Finding& add(Finding finding) {
        out.push_back(std::move(finding));
        return out.back();
    }
};

// The parts of the checks, each over the model and its lookups, adding to
// `out`: entries and keys (entry_findings.cpp), lines (line_findings.cpp),
// the text in its encoding (encoding_findings.cpp).
void find_entry_findings(const FileLookups& lookups, std::vector<Finding>& out);
void find_line_findings(const FileLookups& lookups, std::vector<Finding>& out);
void find_encoding_findings(const FileLookups& lookups, const FileEncoding& encoding,
                            std::vector<Finding>& out);

// A finding of a kind, with its severity and fix from the table.
Finding finding_of(FindingKind kind, int line, std::string text, std::size_t column = 1);

// Message parts the checks share. text_of joins parts (appending part by
// part also keeps chained operator+ of strings, which g++ 12 misjudges in
// optimised builds with -Wrestrict, out of the checks).
std::string text_of(std::initializer_list<std::string_view> parts);
std::string count_of(std::size_t count, std::string_view one, std::string_view many);
std::string bytes_count(std::size_t count);
std::string byte_number(std::size_t column);  // "byte 7" for the 0-based column 6
std::string line_number(int line);            // "line 3"
