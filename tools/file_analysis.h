// The author tools' analysis of an error text file, for every front end
// (check, list, the language server): bytes in memory, named by no file, in
// an encoding, become the model, what each key finds, and the findings.
//
//   Load      file_load.h       the file read whole (a front end may bring its own bytes)
//   Model     file_model.h      lines, pieces, entries, swallowed entries
//   Keys      key_finds.h       what lookup_entry answers for every key
//   Findings  findings.h        each kind once, each check a function of the model
//   Reports   check_report.h, entry_listing.h
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/text_codec.h"
#include "tools/file_encoding.h"
#include "tools/file_model.h"
#include "tools/findings.h"
#include "tools/key_finds.h"
#include "tools/warning_options.h"

class FileAnalysis {
public:
    // The bytes must outlive the analysis, which refers to them.
    FileAnalysis(std::string_view bytes, const text::TextCodec& codec)
        : model_(bytes), encoding_(encoding_for(codec, model_)), lookups_(model_) {}
    FileAnalysis(std::string&& bytes, const text::TextCodec& codec) = delete;
    FileAnalysis(const FileAnalysis&) = delete;
    FileAnalysis& operator=(const FileAnalysis&) = delete;

    const FileEncoding& encoding() const { return encoding_; }
    const FileModel& model() const { return model_; }
    const FileLookups& lookups() const { return lookups_; }

    // Every finding, sorted by line and, on one line, by kind.
    std::vector<Finding> findings() const { return find_findings(lookups_, &encoding_); }
    // Those that the -W choices keep.
    std::vector<Reported> reported(const WarningOptions& options) const {
        return apply_warning_options(findings(), options);
    }

    // The 1-based column, in characters of the encoding that reads the
    // line (FileEncoding::of_line), of the byte at the 1-based byte column
    // `column` of line `line`: each character, and each byte that does not
    // decode, counts one.
    std::size_t character_column(int line, std::size_t column) const;

private:
    FileModel model_;
    FileEncoding encoding_;  // chosen on the model's entries
    FileLookups lookups_;
};
