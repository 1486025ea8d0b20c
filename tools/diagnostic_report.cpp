#include "tools/diagnostic_report.h"

#include <cstddef>
#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "text/escape.h"
#include "tools/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

// What each kind is about, for SARIF's rules.
std::string_view kind_description(FindingKind kind) {
    switch (kind) {
        case FindingKind::NO_ENTRY: return "The file holds no entry";
        case FindingKind::BYTE_ORDER_MARK: return "The file begins with a UTF-8 byte order mark";
        case FindingKind::KEY_TOO_LONG: return "A key longer than a viewport's key can be";
        case FindingKind::KEY_SHADOWED: return "A key that finds another line first, or later";
        case FindingKind::DUPLICATE_KEY: return "A key that an earlier entry has too";
        case FindingKind::KEY_NOT_FOUND: return "A key that finds nothing";
        case FindingKind::MISSING_SEPARATOR:
            return "An entry line without a separator line before it";
        case FindingKind::TEXT_CUT: return "An entry text cut at the size limit";
        case FindingKind::TEXT_ENDED_BY_PIECE: return "A piece of a long line read as a separator";
        case FindingKind::UNENDED_LAST_LINE: return "A last line without a line end";
        case FindingKind::NUL_BYTE: return "A NUL byte in a line";
        case FindingKind::EXTRA_EMPTY_LINE: return "A line end shown as an extra empty line";
        case FindingKind::SEPARATOR_LOOK_ALIKE:
            return "A line that looks like a separator and is not one";
        case FindingKind::LONE_CR: return "A CR not followed by LF";
        case FindingKind::INNER_END_MARK: return "A 0x1A byte before the file's end";
        case FindingKind::INVALID_ENCODING: return "A line not valid in the file's encoding";
        case FindingKind::CUT_CHARACTER:
            return "A viewport's text that begins or ends inside a character";
        case FindingKind::LOOK_ALIKE_KEY: return "Two keys that look the same but differ in bytes";
    }
    return "";
}

// The severity a kind has without options: most are of one severity; a
// last line without a line end is an error only when bytes are lost.
std::string_view default_level(FindingKind kind) {
    switch (kind) {
        case FindingKind::NO_ENTRY:
        case FindingKind::MISSING_SEPARATOR:
        case FindingKind::EXTRA_EMPTY_LINE:
        case FindingKind::SEPARATOR_LOOK_ALIKE:
        case FindingKind::LONE_CR:
        case FindingKind::INNER_END_MARK:
        case FindingKind::INVALID_ENCODING:
        case FindingKind::CUT_CHARACTER:
        case FindingKind::LOOK_ALIKE_KEY: return "warning";
        default: return "error";
    }
}

bool is_error(const Reported& reported) { return reported.finding.severity == Severity::ERROR; }

std::string option_tag(const Reported& reported) {
    const std::string name(finding_name(reported.finding.kind));
    return reported.promoted ? "-Werror=" + name : "-W" + name;
}

std::string location(std::string_view file, int line, std::size_t column) {
    std::string out(file);
    out += ':' + std::to_string(line) + ':' + std::to_string(column) + ':';
    return out;
}

std::string count_of(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A file name as a URI reference: unreserved bytes and '/' as they are,
// every other byte percent-encoded.
std::string uri_of(std::string_view path) {
    std::string out;
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            out.push_back(c);
        } else {
            char text[4];
            std::snprintf(text, sizeof text, "%%%02X", byte);
            out += text;
        }
    }
    return out;
}

Json physical_location(std::string_view file, int line, std::size_t column) {
    return {{"physicalLocation",
             {{"artifactLocation", {{"uri", uri_of(file)}}},
              {"region", {{"startLine", line}, {"startColumn", column}}}}}};
}

}  // namespace

bool add_warning_option(std::string_view value, WarningOptions& options, std::string& reason) {
    if (value == "error") {
        options.all_errors = true;
        return true;
    }
    std::string_view name = value;
    std::set<FindingKind>* into = nullptr;
    if (value.starts_with("no-")) {
        name.remove_prefix(3);
        into = &options.silenced;
    } else if (value.starts_with("error=")) {
        name.remove_prefix(6);
        into = &options.errors;
    }
    FindingKind kind{};
    if (into == nullptr || !finding_kind_named(name, kind)) {
        std::string known;
        for (FindingKind k : all_finding_kinds())
            known += (known.empty() ? "" : ", ") + std::string(finding_name(k));
        reason =
            "-W" + std::string(value) +
            ": not a warning option; use -Werror, -Werror=NAME or -Wno-NAME, where NAME is one of: " +
            known;
        return false;
    }
    into->insert(kind);
    return true;
}

std::vector<Reported> apply_warning_options(std::vector<Finding> findings,
                                            const WarningOptions& options) {
    std::vector<Reported> out;
    out.reserve(findings.size());
    for (Finding& finding : findings) {
        bool promoted = false;
        if (finding.severity == Severity::WARNING) {
            if (options.silenced.count(finding.kind) > 0) continue;
            if (options.all_errors || options.errors.count(finding.kind) > 0) {
                finding.severity = Severity::ERROR;
                promoted = true;
            }
        }
        out.push_back({std::move(finding), promoted});
    }
    return out;
}

std::string format_text(std::string_view file_name, const std::vector<Reported>& findings,
                        bool colour) {
    // The escape sequences compilers write: bold for the place, bold red
    // for errors, bold magenta for warnings, bold cyan for notes.
    const char* bold = colour ? "\x1b[01m\x1b[K" : "";
    const char* red = colour ? "\x1b[01;31m\x1b[K" : "";
    const char* magenta = colour ? "\x1b[01;35m\x1b[K" : "";
    const char* cyan = colour ? "\x1b[01;36m\x1b[K" : "";
    const char* reset = colour ? "\x1b[m\x1b[K" : "";

    // The file's name as any byte of it can be seen: it comes from the
    // command line or the path search, and reaches a terminal.
    const std::string shown_name = text::printable_text(file_name);
    file_name = shown_name;
    std::string out;
    std::size_t errors = 0, warnings = 0;
    for (const Reported& reported : findings) {
        const Finding& finding = reported.finding;
        const bool error = is_error(reported);
        (error ? errors : warnings) += 1;
        const char* hue = error ? red : magenta;
        out += bold + location(file_name, finding.line, finding.column) + reset + ' ' + hue +
               (error ? "error: " : "warning: ") + reset + finding.text + " [" + hue +
               option_tag(reported) + reset + "]\n";
        for (const Note& note : finding.notes)
            out += bold + location(file_name, note.line, note.column) + reset + ' ' + cyan +
                   "note: " + reset + note.text + '\n';
        if (!finding.fix.empty())
            out += bold + location(file_name, finding.line, finding.column) + reset + ' ' + cyan +
                   "note: " + reset + "to fix it, " + finding.fix + '\n';
    }
    out.append(file_name);
    out.append(": ");
    if (errors == 0 && warnings == 0) {
        out.append("no findings");
    } else {
        std::string counts;
        if (errors > 0) counts = count_of(errors, "error", "errors");
        if (warnings > 0)
            counts += (counts.empty() ? "" : ", ") + count_of(warnings, "warning", "warnings");
        out.append(counts);
    }
    out.push_back('\n');
    return out;
}

void MachineReport::add_file(std::string_view file_name, const std::vector<Reported>& findings) {
    files_.push_back({std::string(file_name), findings});
}

std::string MachineReport::json() const {
    Json out = Json::array();
    for (const File& file : files_) {
        Json diagnostics = Json::array();
        std::size_t errors = 0, warnings = 0;
        for (const Reported& reported : file.findings) {
            const Finding& finding = reported.finding;
            (is_error(reported) ? errors : warnings) += 1;
            Json item = {
                {"kind", is_error(reported) ? "error" : "warning"},
                {"name", std::string(finding_name(finding.kind))},
                {"option", option_tag(reported)},
                {"message", finding.text},
                {"line", finding.line},
                {"column", finding.column},
            };
            if (!finding.fix.empty()) item["fix"] = finding.fix;
            if (!finding.key.empty()) put_bytes(item, "key", finding.key);
            Json notes = Json::array();
            for (const Note& note : finding.notes)
                notes.push_back(
                    {{"line", note.line}, {"column", note.column}, {"message", note.text}});
            item["notes"] = std::move(notes);
            diagnostics.push_back(std::move(item));
        }
        put_bytes(out.emplace_back(Json::object()), "file", file.name);
        out.back()["errors"] = errors;
        out.back()["warnings"] = warnings;
        out.back()["diagnostics"] = std::move(diagnostics);
    }
    return json_text(out, 2) + "\n";
}

std::string MachineReport::sarif() const {
    const std::vector<FindingKind> kinds = all_finding_kinds();
    Json rules = Json::array();
    for (FindingKind kind : kinds)
        rules.push_back({{"id", std::string(finding_name(kind))},
                         {"shortDescription", {{"text", std::string(kind_description(kind))}}},
                         {"defaultConfiguration", {{"level", std::string(default_level(kind))}}}});
    Json results = Json::array();
    for (const File& file : files_) {
        for (const Reported& reported : file.findings) {
            const Finding& finding = reported.finding;
            std::size_t rule_index = 0;
            while (kinds[rule_index] != finding.kind) ++rule_index;
            std::string text = finding.text;
            if (!finding.fix.empty()) text += ". To fix it, " + finding.fix;
            Json result = {
                {"ruleId", std::string(finding_name(finding.kind))},
                {"ruleIndex", rule_index},
                {"level", is_error(reported) ? "error" : "warning"},
                {"message", {{"text", text}}},
                {"locations",
                 Json::array({physical_location(file.name, finding.line, finding.column)})},
            };
            if (!finding.notes.empty()) {
                Json related = Json::array();
                for (std::size_t i = 0; i < finding.notes.size(); ++i) {
                    Json place = physical_location(file.name, finding.notes[i].line,
                                                   finding.notes[i].column);
                    place["id"] = i;
                    place["message"] = {{"text", finding.notes[i].text}};
                    related.push_back(std::move(place));
                }
                result["relatedLocations"] = std::move(related);
            }
            if (!finding.key.empty()) put_bytes(result["properties"], "key", finding.key);
            results.push_back(std::move(result));
        }
    }
    const Json log = {
        {"version", "2.1.0"},
        {"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
        {"runs",
         Json::array({{{"tool", {{"driver", {{"name", "errtxt"}, {"rules", std::move(rules)}}}}},
                       {"results", std::move(results)}}})},
    };
    return json_text(log, 2) + "\n";
}
