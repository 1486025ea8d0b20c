#include "cli/command_registry.h"

#include <algorithm>
#include <vector>

namespace {

struct Registered {
    int order;
    const char* name;
    CommandAdder adder;
};

std::vector<Registered>& registry() {
    // Built on first use: registrations run during static initialisation,
    // in an order between files that nobody controls.
    static std::vector<Registered> commands;
    return commands;
}

std::vector<Registered> in_order() {
    auto commands = registry();
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(int order, const char* name, CommandAdder adder) {
    registry().push_back({order, name, adder});
}

std::vector<std::string> registered_command_names() {
    std::vector<std::string> names;
    for (const Registered& command : in_order()) names.emplace_back(command.name);
    return names;
}

void add_registered_commands(CLI::App& app, CommandRunner& run, const CommandSelection& selection) {
    for (const Registered& command : in_order())
        if (selection.includes(command.name)) command.adder(app, run);
}
