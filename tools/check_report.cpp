#include "tools/check_report.h"

#include <cstdio>
#include <utility>

#include <nlohmann/json.hpp>

#include "text/escape.h"
#include "tools/json_text.h"

namespace {

using Json = nlohmann::ordered_json;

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

void MachineReport::add_file(std::string_view file_name, const std::vector<Reported>& findings,
                             const CharacterColumn& columns) {
    File& file = files_.emplace_back();
    file.name = file_name;
    file.findings = findings;
    for (const Reported& reported : findings) {
        std::vector<std::size_t>& at = file.character_columns.emplace_back();
        at.push_back(columns(reported.finding.line, reported.finding.column));
        for (const Note& note : reported.finding.notes)
            at.push_back(columns(note.line, note.column));
    }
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
    Json rules = Json::array();
    for (const FindingKindInfo& info : FINDING_KINDS)
        rules.push_back({{"id", std::string(info.name)},
                         {"shortDescription", {{"text", std::string(info.description)}}},
                         {"defaultConfiguration",
                          {{"level", info.severity == Severity::ERROR ? "error" : "warning"}}}});
    Json results = Json::array();
    for (const File& file : files_) {
        for (std::size_t f = 0; f < file.findings.size(); ++f) {
            const Reported& reported = file.findings[f];
            const std::vector<std::size_t>& columns = file.character_columns[f];
            const Finding& finding = reported.finding;
            std::size_t rule_index = 0;
            while (FINDING_KINDS[rule_index].kind != finding.kind) ++rule_index;
            std::string text = finding.text;
            if (!finding.fix.empty()) text += ". To fix it, " + finding.fix;
            Json result = {
                {"ruleId", std::string(finding_name(finding.kind))},
                {"ruleIndex", rule_index},
                {"level", is_error(reported) ? "error" : "warning"},
                {"message", {{"text", text}}},
                {"locations",
                 Json::array({physical_location(file.name, finding.line, columns[0])})},
            };
            if (!finding.notes.empty()) {
                Json related = Json::array();
                for (std::size_t i = 0; i < finding.notes.size(); ++i) {
                    Json place =
                        physical_location(file.name, finding.notes[i].line, columns[i + 1]);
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
                       {"columnKind", "unicodeCodePoints"},
                       {"results", std::move(results)}}})},
    };
    return json_text(log, 2) + "\n";
}
