#include "tools/findings.h"

#include <algorithm>

#include "text/escape.h"
#include "tools/file_encoding.h"

namespace {

constexpr std::size_t LONGEST_QUOTED_KEY = 40;
constexpr std::size_t QUOTED_KEY_CUT = 32;

}  // namespace

const FindingKindInfo& kind_info(FindingKind kind) {
    for (const FindingKindInfo& info : FINDING_KINDS)
        if (info.kind == kind) return info;
    return FINDING_KINDS[0];
}

std::string_view finding_name(FindingKind kind) { return kind_info(kind).name; }

bool finding_kind_named(std::string_view name, FindingKind& kind) {
    for (const FindingKindInfo& info : FINDING_KINDS)
        if (info.name == name) {
            kind = info.kind;
            return true;
        }
    return false;
}

Finding finding_of(FindingKind kind, int line, std::string text, std::size_t column) {
    const FindingKindInfo& info = kind_info(kind);
    Finding finding;
    finding.line = line;
    finding.column = column;
    finding.kind = kind;
    finding.severity = info.severity;
    finding.text = std::move(text);
    finding.fix = info.fix;
    return finding;
}

std::vector<Finding> find_findings(const FileLookups& lookups, const FileEncoding* encoding) {
    std::vector<Finding> findings;
    find_entry_findings(lookups, findings);
    find_line_findings(lookups, findings);
    if (encoding != nullptr) find_encoding_findings(lookups, *encoding, findings);
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return a.line != b.line ? a.line < b.line : a.kind < b.kind;
    });
    return findings;
}

std::vector<Finding> check_error_file(std::string_view bytes, const FileEncoding* encoding) {
    const FileModel model(bytes);
    const FileLookups lookups(model);
    return find_findings(lookups, encoding);
}

std::string text_of(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
    std::string text = std::to_string(count);
    text += ' ';
    text += count == 1 ? one : many;
    return text;
}

std::string bytes_count(std::size_t count) { return count_of(count, "byte", "bytes"); }

std::string byte_number(std::size_t column) { return "byte " + std::to_string(column + 1); }

std::string line_number(int line) { return "line " + std::to_string(line); }

std::string quoted_key(std::string_view key) {
    std::string text = "'";
    if (key.size() <= LONGEST_QUOTED_KEY) {
        text += text::printable_text(key);
        text += "'";
        return text;
    }
    text += text::printable_text(key.substr(0, QUOTED_KEY_CUT));
    text += "...' (";
    text += bytes_count(key.size());
    text += ")";
    return text;
}
