#include "cli/command_registry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, CommandAdder>>& registry() {
    // Built on first use: registrations run during static initialisation,
    // in an order between files that nobody controls.
    static std::vector<std::pair<int, CommandAdder>> commands;
    return commands;
}

}  // namespace

CommandRegistration::CommandRegistration(int order, CommandAdder adder) {
    registry().emplace_back(order, adder);
}

void add_registered_commands(CLI::App& app, CommandRunner& run) {
    auto commands = registry();
    std::stable_sort(commands.begin(), commands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, adder] : commands) adder(app, run);
}
