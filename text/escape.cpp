#include "text/escape.h"

#include <cstddef>
#include <cstdio>

#include "text/utf8_validation.h"

namespace text {

namespace {

bool is_control(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void append_hex(std::string& out, const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    out.append(text);
}

// The code point of the valid UTF-8 sequence of `length` bytes at `at`.
char32_t code_point_at(std::string_view bytes, std::size_t at, std::size_t length) {
    static constexpr unsigned char LEAD_MASK[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code_point = static_cast<unsigned char>(bytes[at]) & LEAD_MASK[length];
    for (std::size_t i = 1; i < length; ++i)
        code_point = (code_point << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    return code_point;
}

}  // namespace

bool is_bidi_control(char32_t code_point) {
    return code_point == 0x061C || code_point == 0x200E || code_point == 0x200F ||
           (code_point >= 0x202A && code_point <= 0x202E) ||
           (code_point >= 0x2066 && code_point <= 0x2069);
}

bool is_invisible_character(char32_t code_point) {
    return is_bidi_control(code_point) || (code_point >= 0x80 && code_point <= 0x9F) ||
           (code_point >= 0x200B && code_point <= 0x200F) ||
           (code_point >= 0x2028 && code_point <= 0x202E) ||
           (code_point >= 0x2060 && code_point <= 0x2064) || code_point == 0xFEFF;
}

std::string printable_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == '\\') {
            out.append("\\\\");
            ++at;
        } else if (byte < 0x80) {
            if (is_control(byte))
                append_hex(out, "\\x%02X", byte);
            else
                out.push_back(static_cast<char>(byte));
            ++at;
        } else if (std::size_t length = utf8_sequence_length(bytes.substr(at));
                   length > 0 && !is_invisible_character(code_point_at(bytes, at, length))) {
            out.append(bytes.substr(at, length));
            at += length;
        } else {
            // Not valid UTF-8, or an invisible character: each byte shown.
            const std::size_t count = length > 0 ? length : 1;
            for (std::size_t i = 0; i < count; ++i)
                append_hex(out, "\\x%02X", static_cast<unsigned char>(bytes[at + i]));
            at += count;
        }
    }
    return out;
}

std::string cut_key(std::string_view key) {
    constexpr std::size_t LONGEST_WHOLE = 40;
    constexpr std::size_t CUT_AFTER = 32;
    if (key.size() <= LONGEST_WHOLE) return std::string(key);
    return std::string(key.substr(0, CUT_AFTER)) + "...";
}

std::string json_string_text(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte == '"' || byte == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(byte));
            ++at;
        } else if (is_control(byte)) {
            append_hex(out, "\\u%04X", byte);
            ++at;
        } else if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++at;
        } else if (std::size_t length = utf8_sequence_length(bytes.substr(at)); length > 0) {
            const char32_t code_point = code_point_at(bytes, at, length);
            if (is_invisible_character(code_point))
                append_hex(out, "\\u%04X", static_cast<unsigned>(code_point));
            else
                out.append(bytes.substr(at, length));
            at += length;
        } else {
            append_hex(out, "\\u%04X", byte);
            ++at;
        }
    }
    return out;
}

std::string hex_number(std::uint64_t value, int min_digits) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string digits;
    while (value != 0 || static_cast<int>(digits.size()) < min_digits) {
        digits.insert(digits.begin(), DIGITS[value & 0xF]);
        value >>= 4;
    }
    return "0x" + digits;
}

std::string utf8_with_replacements(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            out.push_back(bytes[at++]);
            continue;
        }
        const std::size_t length = utf8_sequence_length(bytes.substr(at));
        if (length == 0) {
            out.append("\xEF\xBF\xBD");
            ++at;
        } else {
            out.append(bytes.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string hex_bytes(std::string_view bytes) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        out.push_back(DIGITS[value >> 4]);
        out.push_back(DIGITS[value & 0x0F]);
    }
    return out;
}

}  // namespace text
