// The one place where the language server meets the author tools: what
// `errtxt check` finds in the bytes of an error text file, the entries that
// `errtxt list` lists, and the text that `errtxt lookup` and `show` give for
// a key, in plain records the server turns into the protocol's. Lines are
// numbered from 1 and columns are 0-based bytes of the line, lines ending
// at LF, as the module reads the file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

// The bytes from `begin` to `end` of `line` replaced with `insert` (ASCII).
struct ByteEdit {
    int line = 0;
    std::size_t begin = 0, end = 0;
    std::string insert;
};

// The edits that mend a finding, as one action.
struct QuickFix {
    std::string title;
    std::vector<ByteEdit> edits;
};

struct AnalysedNote {
    int line = 0;
    std::size_t column = 0;
    std::string text;
};

struct AnalysedFinding {
    int line = 0;
    std::size_t column = 0;
    std::size_t end_column = 0;       // the end of its key where it is about one, else of its line
    bool error = false;               // after the -W options
    std::string code;                 // the -W name: "missing-separator"
    std::string message;              // check's, as it prints it
    std::vector<AnalysedNote> notes;  // the fix hint last, as "to fix it, ..."
    std::vector<QuickFix> fixes;      // the edits that do what the hint says, if any
    std::string key;                  // the key the finding is about, or empty
};

// One entry, as `list` has it.
struct EntrySummary {
    int line = 0, last_line = 0;
    std::string key, title;          // bytes of the file
    std::size_t key_column = 0;      // where the key begins on its line (after blanks)
    int swallowed_by = 0;            // the entry line of the entry whose body holds it, or 0
    std::vector<std::string> marks;  // list's: "swallowed", "cut", "shadowed", ...
    bool key_too_long = false;       // no viewport can ask for the key
    int found_line = 0;              // the line the key finds, 0 for none
    std::size_t found_column = 0;
    bool shown = false;            // the key finds this entry's own line
    std::size_t shown_length = 0;  // bytes of the text a viewport shows for the key
};

// What the tools make of one version of a document's bytes.
class ErrorFileAnalysis {
public:
    // `encoding` is a name as --encoding takes it, known to be valid
    // (valid_encoding); `warnings` -W values (valid_warning_option).
    ErrorFileAnalysis(std::string_view bytes, const std::string& encoding,
                      const std::vector<std::string>& warnings);
    ~ErrorFileAnalysis();

    std::string_view bytes() const;
    // check's findings, sorted as it prints them.
    const std::vector<AnalysedFinding>& findings() const { return findings_; }

    // The entries in file order, swallowed ones among them; worked out the
    // first time they are asked for.
    const std::vector<EntrySummary>& entries() const;

    // What a viewport asking for `key` holds: the lines of its text, each
    // ending with a newline, as `errtxt show` prints them to a terminal:
    // decoded for a person, its controls shown as characters; false when
    // the key finds nothing. `length` is the text's bytes.
    bool viewport_text(std::string_view key, std::string& text, std::size_t& length) const;

    // Bytes of line `line` (1-based) decoded for a person (keys, titles),
    // as list's table writes them, in the encoding that reads the line
    // (under auto, that of its entry's text): controls, invisible
    // characters and bytes that do not decode as \xHH, a backslash doubled.
    std::string readable(std::string_view bytes, int line) const;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::vector<AnalysedFinding> findings_;
};

// Whether check knows a -W value ("no-lone-cr", "error", "error=lone-cr");
// false, with `reason` set, when not.
bool valid_warning_option(const std::string& value, std::string& reason);

// Whether an encoding name is known (auto, UTF-8, CP437, any iconv name);
// the name as the decoder spells it.
bool valid_encoding(const std::string& name, std::string& spelt, std::string& reason);

// Whether auto lets an editor hold a whole file's bytes as UTF-8: only when
// all of them are valid UTF-8, so that saving gives the same bytes back
// (else the buffer holds them as CP437).
bool auto_reads_file_as_utf8(std::string_view bytes);

// The most bytes a viewport's text holds.
std::size_t viewport_capacity();

// The longest key a viewport asks for, in bytes.
std::size_t longest_asked_key();

}  // namespace lsp
