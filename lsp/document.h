// An open document: the text the editor holds, as UTF-8, with its version,
// and the analysis of one version of it, worked out when first needed. The
// analysis is of the bytes the buffer would be saved as (buffer_codec.h);
// its places, lines and byte columns of those bytes, come back here as byte
// offsets into the text.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lsp/buffer_codec.h"
#include "lsp/error_file_analysis.h"
#include "lsp/position_encoding.h"

namespace lsp {

// Byte offsets into a document's text.
struct TextRange {
    std::size_t begin = 0, end = 0;
};

struct TextChange {
    TextRange range;
    std::string insert;
};

struct TextFix {
    std::string title;
    std::vector<TextChange> changes;
};

struct RelatedNote {
    TextRange range;
    std::string message;
};

// A diagnostic with its places in the text.
struct DocumentDiagnostic {
    TextRange range;
    bool error = false;
    std::string code;
    std::string message;
    std::vector<RelatedNote> notes;
    std::vector<TextFix> fixes;
};

// What the server needs to analyse: the encoding (as --encoding takes
// it), the -W values, and the largest document it analyses.
struct AnalysisChoice {
    std::string encoding;
    std::vector<std::string> warnings;
    std::size_t max_size = 0;
};

// The analysis of one version.
class Snapshot {
public:
    // `index` is the text's; both must outlive the snapshot.
    Snapshot(const std::string& text, const LineIndex& index, const BufferCodec& codec,
             const AnalysisChoice& choice);

    const LineIndex& index() const { return index_; }
    const std::vector<DocumentDiagnostic>& diagnostics() const { return diagnostics_; }
    // Null for a document over the size limit.
    const ErrorFileAnalysis* analysis() const { return analysis_.get(); }

    // The text offset of a byte column of a line of the saved bytes (lines
    // from 1, ending at LF); a column beyond the line's end gives its end.
    std::size_t text_offset(int line, std::size_t column) const;
    // Where the text of a line ends (before CR LF or LF).
    std::size_t line_text_end(int line) const;
    // The line (from 1, ending at LF) that holds a text offset.
    int line_of(std::size_t offset) const;
    int line_count() const { return static_cast<int>(starts().size()); }

private:
    const std::string& text_;
    const BufferCodec& codec_;
    const LineIndex& index_;
    // The starts of the lines ending at LF, in the text.
    const std::vector<std::size_t>& starts() const { return index_.lf_line_starts(); }
    std::string saved_bytes_;  // what the analysis reads, unless it reads the text itself
    std::unique_ptr<ErrorFileAnalysis> analysis_;
    std::vector<DocumentDiagnostic> diagnostics_;
};

class Document {
public:
    Document(std::string uri, int version, std::string text, BufferCodec codec,
             PositionEncoding encoding)
        : uri_(std::move(uri)),
          version_(version),
          text_(std::move(text)),
          codec_(std::move(codec)),
          index_(text_, encoding) {}

    const std::string& uri() const { return uri_; }
    int version() const { return version_; }
    const std::string& text() const { return text_; }
    const BufferCodec& codec() const { return codec_; }
    // The text's lines, kept up to date with every change.
    const LineIndex& index() const { return index_; }

    // A new version of the text; the analysis of the old one is dropped.
    void change(int version, std::string text);
    // Replaces a range of the text (a change that names one).
    void change_range(int version, TextRange range, const std::string& insert);
    void set_codec(BufferCodec codec);
    void forget_analysis() { snapshot_.reset(); }

    // The analysis of the current version.
    const Snapshot& snapshot(const AnalysisChoice& choice);
    bool analysed() const { return snapshot_ != nullptr; }

private:
    std::string uri_;
    int version_;
    std::string text_;
    BufferCodec codec_;
    LineIndex index_;
    std::unique_ptr<Snapshot> snapshot_;
};

}  // namespace lsp
