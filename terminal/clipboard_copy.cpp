#include "terminal/clipboard_copy.h"

#include <cstdint>
#include <cstring>

// term.h defines the capabilities' names as macros: included here alone.
#include <curses.h>
#include <term.h>

std::string base64(std::string_view bytes) {
    static constexpr char DIGITS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    encoded.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
        encoded += DIGITS[(group >> 18) & 0x3F];
        encoded += DIGITS[(group >> 12) & 0x3F];
        encoded += left > 1 ? DIGITS[(group >> 6) & 0x3F] : '=';
        encoded += left > 2 ? DIGITS[group & 0x3F] : '=';
    }
    return encoded;
}

std::optional<std::string> clipboard_copy_bytes(std::string_view text) {
    const char* set_selection = tigetstr("Ms");
    if (set_selection == nullptr || set_selection == reinterpret_cast<char*>(-1))
        return std::nullopt;
    const std::string data = base64(text);
    // Ms takes the selection's name and the data, both strings.
    char clipboard[] = "c";
    const char* bytes = tiparm(set_selection, clipboard, data.c_str());
    if (bytes == nullptr) return std::nullopt;
    return std::string(bytes);
}
