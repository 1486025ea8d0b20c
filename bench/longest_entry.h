// The longest entry the module shows (its piece limits): 4,997 bytes of
// lines of about 70 cells, in UTF-8 (German and Japanese, umlauts, wide
// characters, a combining mark) or in ASCII, cut at a line end.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t LONGEST_ENTRY = 4997;

std::string longest_entry_text(bool utf8);
