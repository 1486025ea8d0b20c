#include "lsp/buffer_codec.h"

#include <iconv.h>

#include <cerrno>
#include <initializer_list>

#include "lsp/error_file_analysis.h"
#include "text/text_codec.h"

namespace lsp {

namespace {

// The code point and length of the UTF-8 sequence at the start of `text`,
// which is valid UTF-8 (the protocol's strings are).
char32_t code_point_at(std::string_view text, std::size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[0]);
    length = lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (length > text.size()) length = text.size();
    if (length == 1) return lead;
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        value = value << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
    return value;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// A converter from UTF-8 to an encoding.
class IconvEncoder {
public:
    explicit IconvEncoder(const std::string& name) {
        converter_ = iconv_open(name.c_str(), "UTF-8");
        if (converter_ == reinterpret_cast<iconv_t>(-1)) throw text::UnknownEncoding(name);
    }
    ~IconvEncoder() { iconv_close(converter_); }
    IconvEncoder(const IconvEncoder&) = delete;
    IconvEncoder& operator=(const IconvEncoder&) = delete;

    // Appends the encoding of `text` to `out.bytes`; a character the
    // encoding lacks becomes '?' and is recorded with its offset plus `base`.
    void encode(std::string_view text, std::size_t base, SavedBytes& out) {
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        std::size_t in_left = text.size();
        char block[16384];
        while (in_left > 0) {
            char* put = block;
            std::size_t room = sizeof block;
            const std::size_t result = iconv(converter_, &in, &in_left, &put, &room);
            out.bytes.append(block, static_cast<std::size_t>(put - block));
            if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
            // EILSEQ, or EINVAL, which valid UTF-8 cannot cause but which
            // must not stop the walk either: one character replaced.
            const std::size_t offset = static_cast<std::size_t>(in - text.data());
            std::size_t length = 0;
            const char32_t code_point = code_point_at(text.substr(offset), length);
            out.unencodable.push_back({base + offset, length, code_point});
            out.bytes.push_back('?');
            in += length;
            in_left -= length;
        }
        // The shift back to the initial state, for stateful encodings.
        char* put = block;
        std::size_t room = sizeof block;
        iconv(converter_, nullptr, nullptr, &put, &room);
        out.bytes.append(block, static_cast<std::size_t>(put - block));
    }

private:
    iconv_t converter_;
};

BufferCodec BufferCodec::utf8() { return BufferCodec(Kind::UTF8, "UTF-8", nullptr); }

BufferCodec BufferCodec::one_per_byte() {
    return BufferCodec(Kind::ONE_PER_BYTE, "one byte per character", nullptr);
}

BufferCodec BufferCodec::named(const std::string& name) {
    if (same_name(name, "UTF-8") || same_name(name, "UTF8")) return utf8();
    return BufferCodec(Kind::ICONV, name, std::make_shared<IconvEncoder>(name));
}

SavedBytes BufferCodec::encode(std::string_view text) const {
    SavedBytes out;
    switch (kind_) {
        case Kind::UTF8: out.bytes.assign(text); break;
        case Kind::ONE_PER_BYTE:
            out.bytes.reserve(text.size());
            for (std::size_t i = 0; i < text.size();) {
                std::size_t length = 0;
                const char32_t code_point = code_point_at(text.substr(i), length);
                if (code_point > 0xFF) {
                    out.unencodable.push_back({i, length, code_point});
                    out.bytes.push_back('?');
                } else {
                    out.bytes.push_back(static_cast<char>(code_point));
                }
                i += length;
            }
            break;
        case Kind::ICONV: iconv_->encode(text, 0, out); break;
    }
    return out;
}

std::size_t BufferCodec::saved_size(std::string_view text, std::size_t& length) const {
    code_point_at(text, length);
    switch (kind_) {
        case Kind::UTF8: return length;
        case Kind::ONE_PER_BYTE: return 1;
        case Kind::ICONV: {
            SavedBytes one;
            iconv_->encode(text.substr(0, length), 0, one);
            return one.bytes.size();
        }
    }
    return length;
}

BufferCodec choose_buffer_codec(const std::string& encoding, const std::optional<std::string>& disk,
                                std::string_view text) {
    const bool automatic = same_name(encoding, text::TextCodec::AUTO) || encoding.empty();
    if (automatic && (!disk || auto_reads_file_as_utf8(*disk))) return BufferCodec::utf8();
    BufferCodec named = automatic ? BufferCodec::named("CP437") : BufferCodec::named(encoding);
    if (named.kind() == BufferCodec::Kind::UTF8) return named;
    // A buffer of no file was never decoded: it is saved as the setting says.
    if (!disk) return named;
    const BufferCodec per_byte = BufferCodec::one_per_byte();
    for (const BufferCodec* codec : std::initializer_list<const BufferCodec*>{&named, &per_byte}) {
        const SavedBytes saved = codec->encode(text);
        if (saved.unencodable.empty() && saved.bytes == *disk) return *codec;
    }
    bool beyond_latin1 = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        const char32_t code_point = code_point_at(text.substr(i), length);
        if (code_point >= 0x80 && code_point <= 0x9F) return per_byte;
        if (code_point > 0xFF) beyond_latin1 = true;
        i += length;
    }
    return beyond_latin1 ? named : per_byte;
}

}  // namespace lsp
