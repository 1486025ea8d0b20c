// Which commands the program builds for a command line (commands_for), and
// that build_program adds exactly those, from the registry, in order.
#include "cli/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void add_alpha(CLI::App& app, CommandRunner&) { app.add_subcommand("alpha", "the first"); }
void add_beta(CLI::App& app, CommandRunner&) { app.add_subcommand("beta", "the second"); }

// Registered out of order: the order number places them.
const CommandRegistration beta{20, "beta", add_beta};
const CommandRegistration alpha{10, "alpha", add_alpha};

std::vector<std::string> built(const CommandSelection& selection) {
    CLI::App app;
    CommandRunner run;
    build_program(app, run, selection);
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands([](CLI::App*) { return true; }))
        names.push_back(command->get_name());
    return names;
}

std::vector<std::string> built_for(std::vector<std::string> words) {
    words.insert(words.begin(), "errtxt");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return built(
        commands_for(static_cast<int>(words.size()), argv.data(), registered_command_names()));
}

TEST(CommandSelection, TheRegistryNamesItsCommandsInOrder) {
    EXPECT_EQ(registered_command_names(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(built(CommandSelection::every()), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(built(CommandSelection::none()), std::vector<std::string>{});
    EXPECT_EQ(built(CommandSelection::only("beta")), std::vector<std::string>{"beta"});
    EXPECT_EQ(built(CommandSelection::only("gamma")), std::vector<std::string>{});
}

TEST(CommandSelection, BuildsWhatTheCommandLineNeeds) {
    const std::vector<std::string> every = {"alpha", "beta"};
    const struct {
        std::vector<std::string> words;
        std::vector<std::string> built;
    } cases[] = {
        {{"alpha", "x", "y"}, {"alpha"}},
        {{"beta", "--help"}, {"beta"}},
        {{"alpha", "x", "beta"}, every},  // a second command name: as the parser sees it
        {{"--version"}, {}},
        {{"--version", "alpha"}, every},
        {{"--help"}, every},
        {{}, every},
        {{"gamma"}, every},  // not a command: the message names them all
        {{"-x", "alpha"}, every},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& word : c.words) line += " " + word;
        EXPECT_EQ(built_for(c.words), c.built) << "errtxt" << line;
    }
}

}  // namespace
