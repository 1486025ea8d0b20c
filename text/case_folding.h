// Letters compared without regard to case, for searches a reader types.
#pragma once

namespace text {

// The character a case-blind comparison uses for `c`: its lower-case form
// by Unicode's simple mapping (one character for one: A and a, Ä and ä, Σ
// and σ, but ß stays ß); anything without case is itself.
char32_t fold_case(char32_t c);

// Whether `c` is a letter that has a lower-case form other than itself: an
// upper-case or title-case letter.
bool has_lower_case_form(char32_t c);

}  // namespace text
