// `errtxt list`: one row per entry of an error text file.
#pragma once

#include <string>
#include <vector>

#include "tools/entry_analysis.h"

// The marks of an entry, in this order:
//   "cut"          a viewport shows its text shortened (the size limit, or a
//                  piece of a long line taken as a separator)
//   "shadowed"     its key finds another line first (or later), so a
//                  viewport shows another text
//   "unreachable"  no viewport shows it: its key is too long or finds nothing
std::vector<std::string> entry_marks(const EntryInfo& entry);

// An aligned table with a header row, "LINE KEY LENGTH MARKS TITLE": the
// entry line's number, the key, the length of the text a viewport shows for
// the key ("-" when the key is too long to ask for), the marks separated by
// commas ("-" for none) and the title. Columns are two spaces apart, numbers
// right-aligned, widths counted in bytes; the title comes last, so no row
// has trailing blanks. Keys and titles are written by printable_text().
std::string entry_table(const FileAnalysis& analysis);

// The same as a JSON array of objects, one a line:
//   {"line": 4, "key": "101", "title": "Disk not ready", "length": 85, "marks": []}
// "length" is null when the key is too long to ask for. Strings are written
// by json_string_text(). An empty file gives "[]".
std::string entry_json(const FileAnalysis& analysis);
