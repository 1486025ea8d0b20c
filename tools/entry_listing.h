// `errtxt list`: one row per entry of an error text file.
#pragma once

#include <string>
#include <vector>

#include "tools/entry_analysis.h"

// The marks of an entry, in this order. The first four are about its key,
// what a viewport asking for it shows; the last one about the entry:
//   "cut"          the key shows the entry's text shortened (the size limit,
//                  or a piece of a long line taken as a separator)
//   "shadowed"     the key finds another line first (or later), so a
//                  viewport shows another text
//   "not-found"    the key finds nothing, so a viewport shows nothing
//   "too-long"     the key has more than 15 bytes: no viewport can ask for it
//   "unreachable"  no key of at most 15 bytes finds the entry line (only
//                  with one of the three before it)
std::vector<std::string> entry_marks(const EntryInfo& entry);

// An aligned table with a header row, "LINE KEY LENGTH MARKS TITLE": the
// entry line's number, the key, the length of the text a viewport asking
// for the key shows (0 when the key finds nothing, "-" when no viewport can
// ask for it, as it is too long), the marks separated by commas ("-" for
// none) and the title. Columns are two spaces apart, numbers right-aligned,
// widths counted in bytes; the title comes last, so no row has trailing
// blanks. Keys and titles are written by printable_text().
std::string entry_table(const FileAnalysis& analysis);

// The same as a JSON array of objects, one a line:
//   {"line": 4, "key": "101", "title": "Disk not ready", "length": 85, "marks": []}
// "length" is 0 when the key finds nothing and null when no viewport can
// ask for it (too long), as in the table. Strings are written
// by json_string_text(). An empty file gives "[]".
std::string entry_json(const FileAnalysis& analysis);
