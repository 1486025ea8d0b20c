// What a viewport shows for entries that another entry swallows, measured
// for all of them in one read of the swallowing entry's body.
//
// A viewport of such an entry shows its line and the body lines after it,
// up to the separator line that ends the entry swallowing it, or the size
// limit. Running lookup_entry for each of them reads up to 5000 bytes per
// entry, which for many short ones is far more than the file: a file of a
// million swallowed entries would be read thousands of times over. The body
// pieces are the same whatever entry line the lookup starts from (a body
// read keeps to line starts, as every line is read from its first byte), so
// one read with BODY_READ_LIMIT and the running sum of what each piece adds
// give every entry's text length: it ends at the first piece that begins
// with nine hyphens or meets the file's end, or at the first piece read when
// the text has grown beyond TEXT_FILL_LIMIT, the lookup's three tests.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct FileAnalysis;

// Sets shown_length, lookup_found and text_end of the entries at
// `indices` (swallowed, shown by their own key, with an entry line of at
// most 218 bytes and its line end, in file order).
void measure_swallowed_texts(std::string_view bytes, FileAnalysis& analysis,
                             const std::vector<std::size_t>& indices);
