// How an editor's buffer becomes the bytes of the file when it is saved.
// The limits of an error text file are bytes of the file as stored, so the
// server analyses those bytes, not the UTF-8 the protocol carries.
//
// Three ways a buffer is saved: as UTF-8; one byte per code point, by an
// editor that decoded a file it did not recognise as Latin-1 (each byte one
// code point, so the bytes come back unchanged); or in an encoding that
// iconv knows (CP437, ISO-8859-7, SHIFT_JIS...), by an editor told to use it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

// A character of the buffer that the encoding cannot hold: the bytes hold
// one '?' in its place, as it is saved by editors that replace it.
struct Unencodable {
    std::size_t text_offset = 0;  // of its UTF-8 sequence in the buffer
    std::size_t text_length = 0;
    char32_t code_point = 0;
};

struct SavedBytes {
    std::string bytes;
    std::vector<Unencodable> unencodable;  // in order
};

class IconvEncoder;

class BufferCodec {
public:
    enum class Kind { UTF8, ONE_PER_BYTE, ICONV };

    static BufferCodec utf8();
    static BufferCodec one_per_byte();
    // Throws text::UnknownEncoding when iconv does not know the name.
    static BufferCodec named(const std::string& name);

    Kind kind() const { return kind_; }
    // "UTF-8", "one byte per character", or the iconv name.
    const std::string& name() const { return name_; }

    // The bytes of a UTF-8 text when saved.
    SavedBytes encode(std::string_view text) const;

    // The bytes the code point whose UTF-8 sequence begins `text` takes
    // (one for one that the encoding cannot hold); `length` is set to the
    // sequence's length.
    std::size_t saved_size(std::string_view text, std::size_t& length) const;

private:
    BufferCodec(Kind kind, std::string name, std::shared_ptr<IconvEncoder> iconv)
        : kind_(kind), name_(std::move(name)), iconv_(std::move(iconv)) {}
    Kind kind_;
    std::string name_;
    std::shared_ptr<IconvEncoder> iconv_;
};

// The codec a buffer opened with `text` is saved in. `encoding` is the
// setting ("auto", "UTF-8", "CP437" or an iconv name) and `disk` the file's
// bytes when it could be read. For auto, the file itself decides, by the
// rule check and show use: UTF-8 when it is valid UTF-8 (or absent), else
// CP437. A buffer without a file is saved in the encoding. A file that is
// not UTF-8 may have been decoded by the editor in
// that encoding or one code point per byte: the one that gives the file's
// bytes back is chosen; when neither does (the buffer was changed before it
// was opened), code points U+0080 to U+009F, which CP437 never gives, or
// none beyond U+00FF, tell one byte per code point.
BufferCodec choose_buffer_codec(const std::string& encoding, const std::optional<std::string>& disk,
                                std::string_view text);

}  // namespace lsp
