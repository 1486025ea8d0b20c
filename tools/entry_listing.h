// `errtxt list`: one row per entry of an error text file.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/entry_analysis.h"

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
std::vector<std::string> entry_marks(const EntryInfo& entry);

// An aligned table with a header row, "LINE KEY LENGTH MARKS TITLE": the
// entry line's number, the key, the length of the text a viewport asking
// for the key shows (0 when the key finds nothing, "-" when no viewport can
// ask for it, as it is too long), the marks separated by commas ("-" for
// none) and the title. Columns are two spaces apart, numbers right-aligned,
// widths counted in bytes; the title comes last, so no row has trailing
// blanks. Keys and titles are written by printable_text().
//
// With an encoding, a first line names it ("encoding: UTF-8"), keys and
// titles are its characters (readable_text), and columns are padded by
// display width.
struct FileEncoding;
std::string entry_table(const FileAnalysis& analysis, const FileEncoding* encoding = nullptr);

// How a listing is written: `write` takes its text a part at a time, and
// `read_up_to`, when given, is told, in file order, how far into the file
// the keys and titles that the listing has read so far reach.
struct ListingOutput {
    std::function<void(std::string_view)> write;
    std::function<void(const char*)> read_up_to;
};

// The same as entry_table() and entry_json(), written a row at a time, so
// that no copy of the whole listing is held.
void write_entry_table(const FileAnalysis& analysis, const FileEncoding* encoding,
                       const ListingOutput& output);
void write_entry_json(const FileAnalysis& analysis, const FileEncoding* encoding,
                      const ListingOutput& output);

// The same as a JSON array of objects, one a line:
//   {"line":4,"column":1,"key":"101","title":"Disk not ready","length":85,"marks":[]}
// with "swallowed_by" (the line of the entry that swallows it) for a
// swallowed entry, and "key_bytes" or "title_bytes" (hex) beside a key or
// title whose bytes are not valid UTF-8.
// "length" is 0 when the key finds nothing and null when no viewport can
// ask for it (too long), as in the table. Strings are written
// by json_string_text(). An empty file gives "[]".
//
// With an encoding, an object {"encoding": NAME, "entries": [...]}; each
// key and title is then the text its bytes decode to, and "key_bytes" and
// "title_bytes" (hex) stand beside it wherever the bytes are not the UTF-8
// of that text, so that two different keys never read the same.
std::string entry_json(const FileAnalysis& analysis, const FileEncoding* encoding = nullptr);
