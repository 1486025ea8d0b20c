#include "lsp/message_framing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace lsp {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The Content-Length of a header block (its lines without the empty one);
// false when it has none, or one that is not a plain decimal number.
bool content_length_of(std::string_view header, std::uint64_t& length) {
    bool found = false;
    while (!header.empty()) {
        const std::size_t end = header.find('\n');
        std::string_view line = header.substr(0, end);
        header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
        if (trimmed(line).empty()) continue;  // a stray line end between messages
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;  // no header field: stray bytes
        if (!same_ignoring_case(trimmed(line.substr(0, colon)), "Content-Length")) continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (value.empty() || value.size() > 18) return false;
        std::uint64_t number = 0;
        for (char c : value) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        }
        length = number;
        found = true;
    }
    return found;
}

}  // namespace

void FrameReader::feed(std::string_view bytes) {
    if (skipping_ > 0) {
        const std::size_t passed =
            static_cast<std::size_t>(std::min<std::uint64_t>(skipping_, bytes.size()));
        skipping_ -= passed;
        bytes.remove_prefix(passed);
    }
    if (passing_line_) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos) return;
        bytes.remove_prefix(end + 1);
        passing_line_ = false;
    }
    buffer_.append(bytes);
}

void FrameReader::compact() {
    if (start_ > 0 && start_ * 2 >= buffer_.size()) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
}

bool FrameReader::next(Frame& frame) {
    if (skipping_ > 0 || passing_line_) return false;
    const std::string_view unread = std::string_view(buffer_).substr(start_);
    // A header ends with an empty line; clients send CR LF, and a bare LF is
    // taken as well.
    std::size_t header_end = std::string_view::npos;
    std::size_t body_start = 0;
    for (std::size_t i = unread.find('\n'); i != std::string_view::npos;
         i = unread.find('\n', i + 1)) {
        if (i + 1 < unread.size() && unread[i + 1] == '\n') {
            header_end = i + 1;
            body_start = i + 2;
            break;
        }
        if (i + 2 < unread.size() && unread[i + 1] == '\r' && unread[i + 2] == '\n') {
            header_end = i + 1;
            body_start = i + 3;
            break;
        }
        if (i >= MAX_HEADER_SIZE) break;
    }
    if (header_end == std::string_view::npos) {
        if (unread.size() <= MAX_HEADER_SIZE) return false;
        // No header is this long: pass over the line, however long it is,
        // and look again after it.
        const std::size_t line_end = unread.find('\n');
        start_ += line_end == std::string_view::npos ? unread.size() : line_end + 1;
        passing_line_ = line_end == std::string_view::npos;
        compact();
        frame.kind = Frame::Kind::MALFORMED;
        frame.body.clear();
        return true;
    }
    std::uint64_t length = 0;
    if (!content_length_of(unread.substr(0, header_end), length)) {
        start_ += body_start;
        compact();
        frame.kind = Frame::Kind::MALFORMED;
        frame.body.clear();
        return true;
    }
    if (length > max_body_) {
        const std::size_t here = unread.size() - body_start;
        const std::uint64_t held = std::min<std::uint64_t>(length, here);
        start_ += body_start + static_cast<std::size_t>(held);
        skipping_ = length - held;
        compact();
        frame.kind = Frame::Kind::TOO_LARGE;
        frame.body.clear();
        return true;
    }
    if (unread.size() - body_start < length) return false;
    frame.kind = Frame::Kind::BODY;
    frame.body.assign(unread.substr(body_start, static_cast<std::size_t>(length)));
    start_ += body_start + static_cast<std::size_t>(length);
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else {
        compact();
    }
    return true;
}

std::string framed(std::string_view body) {
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

}  // namespace lsp
