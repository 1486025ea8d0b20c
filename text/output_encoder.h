// Characters written in the encoding of the reader's terminal (the
// locale's character set), for text that was decoded from the file's own
// encoding.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// The character set of the locale that the environment names for LC_CTYPE
// (LC_ALL, LC_CTYPE, LANG), as nl_langinfo spells it ("UTF-8",
// "ISO-8859-1", "ANSI_X3.4-1968" for the C locale). The process's own
// locale is left as it is.
std::string terminal_encoding();

class OutputEncoder {
public:
    // A converter to `encoding`. Throws UnknownEncoding (text/text_codec.h)
    // when iconv cannot convert to it.
    explicit OutputEncoder(const std::string& encoding);
    ~OutputEncoder();
    OutputEncoder(const OutputEncoder&) = delete;
    OutputEncoder& operator=(const OutputEncoder&) = delete;

    const std::string& name() const { return name_; }

    // Appends `characters` in the encoding. A character that it has no
    // form for is written as "<U+XXXX>" and counted in missing().
    void append(std::u32string_view characters, std::string& out);

    // Appends what returns a stateful encoding to its initial state.
    void finish(std::string& out);

    // How many characters append() could not write as themselves.
    std::size_t missing() const { return missing_; }

private:
    std::string name_;
    bool utf8_ = false;
    iconv_t converter_;
    std::size_t missing_ = 0;
};

}  // namespace text
