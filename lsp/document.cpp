#include "lsp/document.h"

#include <algorithm>
#include <cstring>

namespace lsp {

namespace {

std::string hex_code_point(char32_t code_point) {
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string out;
    for (int shift = code_point > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        out.push_back(DIGITS[(code_point >> shift) & 0xF]);
    return "U+" + out;
}

}  // namespace

Snapshot::Snapshot(const std::string& text, const LineIndex& index, const BufferCodec& codec,
                   const AnalysisChoice& choice)
    : text_(text), codec_(codec), index_(index) {
    // UTF-8 is saved as it is held: the analysis reads the text itself.
    SavedBytes saved;
    const bool as_held = codec.kind() == BufferCodec::Kind::UTF8;
    if (!as_held) saved = codec.encode(text);
    const std::size_t saved_size = as_held ? text.size() : saved.bytes.size();
    if (saved_size > choice.max_size) {
        DocumentDiagnostic too_large;
        too_large.range = {0, line_text_end(1)};
        too_large.error = true;
        too_large.code = "too-large";
        too_large.message = "this document is saved as " + std::to_string(saved_size) +
                            " bytes, more than the " + std::to_string(choice.max_size) +
                            " bytes that errtxt lsp checks (its --max-size): it is not checked";
        diagnostics_.push_back(std::move(too_large));
        return;
    }
    for (const Unencodable& character : saved.unencodable) {
        DocumentDiagnostic diagnostic;
        diagnostic.range = {character.text_offset, character.text_offset + character.text_length};
        diagnostic.error = true;
        diagnostic.code = "unencodable-character";
        diagnostic.message = hex_code_point(character.code_point) + " '" +
                             text.substr(character.text_offset, character.text_length) +
                             "' cannot be saved in " + codec.name() +
                             ": the file would hold a '?' in its place, which is what is checked";
        diagnostics_.push_back(std::move(diagnostic));
    }
    saved_bytes_ = std::move(saved.bytes);
    analysis_ = std::make_unique<ErrorFileAnalysis>(as_held ? std::string_view(text) : saved_bytes_,
                                                    choice.encoding, choice.warnings);
    for (const AnalysedFinding& finding : analysis_->findings()) {
        DocumentDiagnostic diagnostic;
        const std::size_t begin = text_offset(finding.line, finding.column);
        const std::size_t end =
            std::min(text_offset(finding.line, finding.end_column), line_text_end(finding.line));
        diagnostic.range = {begin, std::max(begin, end)};
        diagnostic.error = finding.error;
        diagnostic.code = finding.code;
        diagnostic.message = finding.message;
        for (const AnalysedNote& note : finding.notes) {
            const std::size_t at = text_offset(note.line, note.column);
            diagnostic.notes.push_back({{at, std::max(at, line_text_end(note.line))}, note.text});
        }
        for (const QuickFix& fix : finding.fixes) {
            TextFix text_fix{fix.title, {}};
            for (const ByteEdit& edit : fix.edits)
                text_fix.changes.push_back(
                    {{text_offset(edit.line, edit.begin), text_offset(edit.line, edit.end)},
                     edit.insert});
            diagnostic.fixes.push_back(std::move(text_fix));
        }
        diagnostics_.push_back(std::move(diagnostic));
    }
    // In the order of the text, check's order kept on a line.
    std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                     [](const DocumentDiagnostic& a, const DocumentDiagnostic& b) {
                         return a.range.begin < b.range.begin;
                     });
}

std::size_t Snapshot::line_text_end(int line) const {
    if (line < 1) return 0;
    const std::size_t index = static_cast<std::size_t>(line);
    if (index >= starts().size()) return text_.size();
    std::size_t end = starts()[index] - 1;
    if (end > starts()[index - 1] && text_[end - 1] == '\r') --end;
    return end;
}

std::size_t Snapshot::text_offset(int line, std::size_t column) const {
    if (line < 1) return 0;
    if (static_cast<std::size_t>(line) > starts().size()) return text_.size();
    const std::size_t begin = starts()[static_cast<std::size_t>(line) - 1];
    const std::size_t end = static_cast<std::size_t>(line) < starts().size()
                                ? starts()[static_cast<std::size_t>(line)] - 1
                                : text_.size();
    if (codec_.kind() == BufferCodec::Kind::UTF8) return std::min(begin + column, end);
    // Another encoding: the line's characters counted in saved bytes.
    std::size_t offset = begin;
    std::size_t bytes = 0;
    while (offset < end && bytes < column) {
        std::size_t length = 0;
        bytes += codec_.saved_size(std::string_view(text_).substr(offset, end - offset), length);
        offset += length;
    }
    return offset;
}

int Snapshot::line_of(std::size_t offset) const {
    return static_cast<int>(std::upper_bound(starts().begin(), starts().end(), offset) -
                            starts().begin());
}

void Document::change(int version, std::string text) {
    snapshot_.reset();
    version_ = version;
    text_ = std::move(text);
    index_ = LineIndex(text_, index_.encoding());
}

void Document::change_range(int version, TextRange range, const std::string& insert) {
    snapshot_.reset();
    version_ = version;
    range.begin = std::min(range.begin, text_.size());
    range.end = std::clamp(range.end, range.begin, text_.size());
    text_.replace(range.begin, range.end - range.begin, insert);
    index_.replace(range.begin, range.end, insert.size(), text_);
}

void Document::set_codec(BufferCodec codec) {
    snapshot_.reset();
    codec_ = std::move(codec);
}

const Snapshot& Document::snapshot(const AnalysisChoice& choice) {
    if (!snapshot_) snapshot_ = std::make_unique<Snapshot>(text_, index_, codec_, choice);
    return *snapshot_;
}

}  // namespace lsp
