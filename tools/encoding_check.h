// check's findings about the file's text as a reader sees it, under the
// encoding it is read in: lines not valid in it, a viewport's text that
// begins or ends inside a multi-byte character, and keys that look the same
// but differ in bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "text/text_codec.h"
#include "tools/entry_analysis.h"
#include "tools/file_check.h"

struct FileEncoding {
    text::TextCodec codec;     // as asked for (auto, or a name)
    text::TextCodec resolved;  // what the file is read in: for auto, UTF-8 or CP437
};

// The encoding for the file's bytes, `codec` resolved for them. For auto,
// whether the whole file is UTF-8 is judged a stretch at a time, and
// `done_before`, when given, is told of each stretch judged.
FileEncoding encoding_for(const text::TextCodec& codec, std::string_view bytes,
                          const std::function<void(std::size_t)>& done_before = {});

// The findings, judged line by line as the analysis reads them, then from
// the entries (check_error_file sorts them with the others).
class EncodingChecker final : public LineVisitor {
public:
    explicit EncodingChecker(const FileEncoding& encoding);
    void visit_line(const FileAnalysis& analysis, const LineVisit& line) override;
    std::vector<Finding> finish(const FileAnalysis& analysis);

private:
    const FileEncoding& encoding_;
    bool utf8_ = false;
    bool ascii_compatible_ = false;  // ASCII is valid and reads as itself (UTF-8, CP437)
    // Chosen by auto, CP437 reads every byte; the lines that are not
    // UTF-8 are told about only once the file is known to hold UTF-8 lines
    // too.
    bool mixed_check_ = false;
    std::size_t utf8_lines_ = 0;
    struct BadLine {
        int line;
        std::size_t column;
    };
    std::vector<BadLine> not_utf8_;
    std::vector<Finding> findings_;
};
