#include "cli/program_message.h"

#include <cstdio>
#include <string>

#include "text/escape.h"

void print_message(std::string_view text) {
    const std::string line = "errtxt: " + text::printable_text(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}
