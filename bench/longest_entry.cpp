#include "bench/longest_entry.h"

std::string longest_entry_text(bool utf8) {
    const std::string ascii_line =
        "   Check the path, the name of the file and the size; try again. ok.\n";
    const std::string utf8_line =
        "   \xc3\x9c"
        "berpr\xc3\xbc"
        "fen Sie den Pfad \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f"
        "e "
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e Caf"
        "e\xcc\x81 \xe3\x83\x95\xe3\x82\xa1\xe3\x82"
        "\xa4\xe3\x83\xab.\n";
    const std::string& line = utf8 ? utf8_line : ascii_line;
    std::string text;
    while (text.size() + line.size() <= LONGEST_ENTRY) text += line;
    text.append(LONGEST_ENTRY - text.size(), '.');  // the rest of the limit, one more line
    return text;
}
