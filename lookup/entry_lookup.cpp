#include "lookup/entry_lookup.h"

#include <cstring>

namespace {

constexpr char EMPTY_LINE_TEXT[] = "\r\n";
constexpr std::int32_t EMPTY_LINE_LENGTH = sizeof EMPTY_LINE_TEXT - 1;

// Bytes before the first NUL. A piece never fills the whole buffer (at most
// SEARCH_READ_LIMIT - 1 bytes), so the NUL is always there.
std::int32_t piece_length(const LineBuffer& lineBuffer) {
    const void* nul = std::memchr(lineBuffer, '\0', LINE_BUFFER_SIZE);
    std::size_t length = nul != nullptr
                             ? static_cast<std::size_t>(static_cast<const char*>(nul) - lineBuffer)
                             : LINE_BUFFER_SIZE - 1;
    return static_cast<std::int32_t>(length);
}

// Whether the piece begins with the key; stops at the first difference. A
// key is short, so a plain loop beats a call.
bool begins_with_key(const LineBuffer& lineBuffer, const char* entryKey, std::size_t keyLength) {
    for (std::size_t i = 0; i < keyLength; ++i)
        if (lineBuffer[i] != entryKey[i]) return false;
    return true;
}

bool stream_ended(const TextStream& errorFile) { return errorFile.at_end() || errorFile.failed(); }

// Copies the piece and its NUL to the end of the text.
void append_piece(const LineBuffer& lineBuffer, std::int32_t length, TextBuffer& textBuffer,
                  std::int32_t& textLength) {
    std::memcpy(textBuffer + textLength, lineBuffer, static_cast<std::size_t>(length) + 1);
    textLength += length;
}

}  // namespace

bool lookup_entry(const char* entryKey, TextStream& errorFile, LineBuffer& lineBuffer,
                  TextBuffer& textBuffer, std::int32_t& textLength) {
    textLength = 0;
    std::memset(textBuffer, 0, TEXT_BUFFER_SIZE);

    const std::size_t keyLength = strnlen(entryKey, ENTRY_KEY_SIZE);

    // Search: the first piece that begins with the key is the entry line.
    for (;;) {
        // Pieces that plainly do not begin with the key are passed over
        // inside the stream, a block at a time: each is still read and
        // compared once, without the copy into lineBuffer, which the next
        // read clears anyway.
        errorFile.skip_pieces_without_prefix(entryKey, keyLength, SEARCH_READ_LIMIT);
        std::memset(lineBuffer, 0, LINE_BUFFER_SIZE);
        errorFile.read_piece(lineBuffer, SEARCH_READ_LIMIT);
        if (stream_ended(errorFile)) return false;
        if (begins_with_key(lineBuffer, entryKey, keyLength)) break;
    }
    append_piece(lineBuffer, piece_length(lineBuffer), textBuffer, textLength);

    // Body: up to a separator, the end of the file or the fill limit.
    for (;;) {
        std::memset(lineBuffer, 0, LINE_BUFFER_SIZE);
        errorFile.read_piece(lineBuffer, BODY_READ_LIMIT);
        if (stream_ended(errorFile)) break;
        if (std::memcmp(lineBuffer, ENTRY_SEPARATOR, ENTRY_SEPARATOR_LENGTH) == 0) break;
        if (textLength > TEXT_FILL_LIMIT) break;
        std::int32_t length = piece_length(lineBuffer);
        if (length < 2) {
            std::memcpy(textBuffer + textLength, EMPTY_LINE_TEXT, sizeof EMPTY_LINE_TEXT);
            textLength += EMPTY_LINE_LENGTH;
        } else {
            append_piece(lineBuffer, length, textBuffer, textLength);
        }
    }
    return true;
}
