// Text codecs: how the bytes of an error text file are read as characters
// where they are drawn or measured for a person. The bytes themselves are
// never changed; decoding only says which characters they show.
//
// Nothing here depends on the locale: the same bytes decode and measure the
// same on every machine (utf8proc for UTF-8, widths and clusters; iconv for
// every other encoding).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/decoded_text.h"

namespace text {

// Thrown by TextCodec::open for a name that no decoder knows.
class UnknownEncoding : public std::runtime_error {
public:
    explicit UnknownEncoding(const std::string& name)
        : std::runtime_error("unknown encoding '" + name + "'") {}
};

class IconvDecoder;

class TextCodec {
public:
    // The name that picks UTF-8 or CP437 for each text (text/auto_encoding.h).
    static constexpr std::string_view AUTO = "auto";

    // The codec for `name`, compared without regard to case:
    //   "auto"                 UTF-8 or CP437, chosen on the text (auto_reads_as_utf8);
    //   "UTF-8" or "UTF8"      UTF-8, through utf8proc;
    //   "CP437"                code page 437, through iconv;
    //   any other name         whatever iconv knows by that name.
    // Throws UnknownEncoding when iconv knows no such name. Copies share one
    // iconv converter: use a codec and its copies from one thread at a time.
    static TextCodec open(std::string_view name);

    // The encoding: "auto", "UTF-8", "CP437", or the iconv name as given.
    const std::string& name() const { return name_; }
    bool is_auto() const { return kind_ == Kind::AUTO; }
    // True when printable ASCII bytes (0x20..0x7E) always decode to
    // themselves, one character each, whatever surrounds them: UTF-8 alone
    // (an iconv encoding may be UTF-16 or stateful).
    bool ascii_is_itself() const { return kind_ == Kind::UTF8; }

    // The codec auto picks for a text that it reads (or does not read) as
    // UTF-8 (auto_reads_as_utf8, text/auto_encoding.h): UTF-8, else CP437.
    static TextCodec auto_choice(bool reads_as_utf8);

    // The codec that decodes `bytes`: for auto, UTF-8 when auto reads them
    // as UTF-8 (auto_reads_as_utf8) and CP437 otherwise (its name() says
    // which); any other codec answers itself.
    TextCodec resolved_for(std::string_view bytes) const;

    // The characters of `bytes` one by one. Each undecodable part is one
    // U+FFFD marked replaced: under UTF-8 one for each maximal subpart of an
    // ill-formed sequence, as the Unicode standard recommends (U+FFFD
    // substitution of maximal subparts); under iconv one for each byte it
    // refuses, and one for an incomplete sequence at the end. An auto codec
    // decodes as resolved_for(bytes) does. Byte offsets count from bytes[0].
    std::vector<DecodedChar> decode_characters(std::string_view bytes) const;

    // The clusters of `bytes` as a display shows them (group_clusters).
    DecodedText decode(std::string_view bytes) const;

    // Cells `bytes` take on a display: decode(bytes).width().
    std::uint32_t display_width(std::string_view bytes) const;

    // True when every byte decodes, nothing replaced; for auto, in the codec
    // resolved_for(bytes).
    bool is_valid(std::string_view bytes) const;

private:
    enum class Kind { AUTO, UTF8, ICONV };
    TextCodec(Kind kind, std::string name, std::shared_ptr<IconvDecoder> iconv)
        : kind_(kind), name_(std::move(name)), iconv_(std::move(iconv)) {}

    Kind kind_;
    std::string name_;
    std::shared_ptr<IconvDecoder> iconv_;  // Iconv only
};

}  // namespace text
