#include "tools/warning_options.h"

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
        for (const FindingKindInfo& info : FINDING_KINDS) {
            if (!known.empty()) known += ", ";
            known += info.name;
        }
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
