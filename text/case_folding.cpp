#include "text/case_folding.h"

#include <utf8proc.h>

namespace text {

char32_t fold_case(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
    if (c > 0x10FFFF) return c;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

bool has_lower_case_form(char32_t c) { return fold_case(c) != c; }

}  // namespace text
