// `errtxt check`: the traps of an error text file that no error reveals,
// where a viewport would show a wrong or shortened text and nothing says so.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/entry_analysis.h"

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

// The name of a kind, as -W options and the formats give it:
// "duplicate-key", "missing-separator", ...
std::string_view finding_name(FindingKind kind);

// The kind a name stands for; false when none does.
bool finding_kind_named(std::string_view name, FindingKind& kind);

// Every kind, in order.
std::vector<FindingKind> all_finding_kinds();

// A place related to a finding: the line that shadows a key, the first
// definition of a duplicate, the entry that swallows a line, or where the
// fix goes.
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

// The findings of an error text file, sorted by line and, on one line, by
// kind; with an encoding, those about its text in that encoding too. The
// lines are checked while the analysis reads them, so no record of them is
// kept. The texts are not kept unless `options` say so.
std::vector<Finding> check_error_file(std::string_view bytes,
                                      const FileEncoding* encoding = nullptr,
                                      const AnalysisOptions& options = {.keep_texts = false,
                                                                        .done_before = {}});

// A key as messages quote it: its bytes made printable, between
// apostrophes; a key longer than 40 bytes is cut after 32 and its length
// told ("'abc...' (100000 bytes)").
std::string quoted_key(std::string_view key);
