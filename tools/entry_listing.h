// The reports of `errtxt list`: one row per entry of an error text file, as
// a table or as JSON, printed from the analysis.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/file_analysis.h"

// The marks of an entry, in this order. "swallowed" says what the entry
// is; the next four are about its key, what a viewport asking for it
// shows; the last one about the entry:
//   "swallowed"    an entry the author meant whose entry line stands in the
//                  body of the entry before, for want of a separator line
//                  (see swallowed_entries.h)
//   "cut"          the key shows the entry's text shortened (the size limit,
//                  or a piece of a long line taken as a separator)
//   "shadowed"     the key finds another line first (or later), so a
//                  viewport shows another text
//   "not-found"    the key finds nothing, so a viewport shows nothing
//   "too-long"     the key has more than 15 bytes: no viewport can ask for it
//   "unreachable"  no key of at most 15 bytes finds the entry line (only
//                  with one of the three before it)
std::vector<std::string> entry_marks(const Entry& entry, const EntryLookup& lookup);

// Where a listing goes, a part at a time.
using ListingOutput = std::function<void(std::string_view)>;

// A line naming the encoding ("encoding: UTF-8"; under auto the file's
// choice, and how many entries' texts are read otherwise: "encoding: UTF-8
// (CP437 for 2 entries)", tools/file_encoding.h), then an aligned table with
// a header row, "LINE KEY LENGTH MARKS TITLE": the entry line's number, the
// key, the length of the text a viewport asking for the key shows (0 when
// the key finds nothing, "-" when no viewport can ask for it, as it is too
// long), the marks separated by commas ("-" for none) and the title.
// Columns are two spaces apart, numbers right-aligned, keys and titles
// padded by display width; the title comes last, so no row has trailing
// blanks. Keys and titles are the characters of their bytes, every byte
// still visible (readable_text.h); keys longer than 24 bytes and titles
// longer than 200 are cut, with their length.
void write_entry_table(const FileAnalysis& analysis, const ListingOutput& output);

// The same as a JSON object, {"encoding": NAME, "entries": [...]}, with an
// object a line for each entry:
//   {"line":4,"column":1,"key":"101","title":"Disk not ready","length":85,"marks":[]}
// with "swallowed_by" (the line of the entry that swallows it) for a
// swallowed entry, and "encoding" for an entry whose text auto reads
// otherwise than the file (after the title). Each key and title is the text its bytes decode to,
// and "key_bytes" and "title_bytes" (hex) stand beside it wherever the bytes are not the UTF-8 of
// that text, so that two different keys never read the same. "length" is null when no viewport can
// ask for the key, as in the table. Every character beyond ASCII is written as \uXXXX
// (json_text.h).
void write_entry_json(const FileAnalysis& analysis, const ListingOutput& output);

// Both into a string.
std::string entry_table(const FileAnalysis& analysis);
std::string entry_json(const FileAnalysis& analysis);
