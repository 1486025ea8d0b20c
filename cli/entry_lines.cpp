#include "cli/entry_lines.h"

#include <utility>

#include "text/visible_text.h"

EntryLines::EntryLines(bool to_terminal, std::string encoding, bool converted)
    : to_terminal_(to_terminal), encoding_(std::move(encoding)), converted_(converted) {}

bool EntryLines::open(std::string& message) {
    if (!to_terminal_ && !converted_) return true;
    const std::string terminal = text::terminal_encoding();
    try {
        encoder_ = std::make_unique<text::OutputEncoder>(terminal);
    } catch (const text::UnknownEncoding&) {
        message = "cannot write text in the terminal's encoding " + terminal +
                  " (the locale's character set); --raw writes the bytes";
        return false;
    }
    return true;
}

bool EntryLines::write(StandardOutput& out, std::string_view text,
                       const std::vector<std::string_view>& lines) {
    if (encoder_ == nullptr) {
        for (const std::string_view line : lines)
            if (!out.write(line) || !out.write("\n")) return false;
        return true;
    }
    // Auto chooses on the entry's whole text, as the edit control does.
    const text::TextCodec codec = text::TextCodec::open(encoding_).resolved_for(text);
    std::string bytes;
    for (const std::string_view line : lines) {
        encoder_->append(text::line_characters(line, codec, to_terminal_), bytes);
        encoder_->append(U"\n", bytes);
    }
    encoder_->finish(bytes);
    return out.write(bytes);
}

std::string EntryLines::missing_sentence() const {
    if (encoder_ == nullptr || encoder_->missing() == 0) return "";
    const std::size_t missing = encoder_->missing();
    return std::to_string(missing) + (missing == 1 ? " character has" : " characters have") +
           " no form in the terminal's encoding " + encoder_->name() +
           " and showed as <U+XXXX>; a UTF-8 locale shows them, --raw writes the bytes";
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string_view::npos;
        if (!ended) end = text.size();
        std::size_t line_end = end;
        if (ended && line_end > start && text[line_end - 1] == '\r') --line_end;
        lines.push_back(text.substr(start, line_end - start));
        start = end + 1;
    }
    return lines;
}
