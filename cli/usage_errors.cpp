#include "cli/usage_errors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/program_message.h"
#include "outcome/exit_status.h"

namespace {

// Edits from one word to the other: insertions, deletions, replacements,
// and swaps of neighbouring letters.
std::size_t edit_distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::optional<std::string> nearest_word(const std::string& word,
                                        const std::vector<std::string>& candidates) {
    std::optional<std::string> best;
    std::size_t best_distance = 0;
    for (const std::string& candidate : candidates) {
        // A beginning of exactly one candidate is taken as meaning it.
        const std::size_t distance = candidate.size() > word.size() &&
                                             candidate.compare(0, word.size(), word) == 0 &&
                                             word.size() >= 2
                                         ? 1
                                         : edit_distance(word, candidate);
        if (!best || distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    // Near enough: at most two edits, and fewer than half the word's letters.
    if (!best || best_distance > 2 || best_distance * 2 >= std::max<std::size_t>(word.size(), 2))
        return std::nullopt;
    return best;
}

std::optional<std::string> unknown_option_sentence(const CLI::App& command, int argc, char** argv,
                                                   int first) {
    // What a command's arguments are called, for the hint about '--'.
    std::string argument_name;
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_positional()) continue;
        if (argument_name.empty() || option->get_name() == "KEY")
            argument_name = option->get_name();
    }
    std::vector<std::string> known;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& name : option->get_lnames()) known.push_back("--" + name);
        for (const std::string& name : option->get_snames()) known.push_back("-" + name);
    }
    for (int index = first; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--") break;
        if (argument.size() < 2 || argument[0] != '-') continue;
        const std::string name = argument.substr(0, argument.find('='));
        const CLI::Option* option = command.get_option_no_throw(name);
        const bool named =
            option != nullptr && (!option->get_lnames().empty() || !option->get_snames().empty());
        if (named) {
            if (option->get_items_expected_min() > 0 && name == argument) ++index;
            continue;
        }
        // A short option with its value attached, as in -Wno-NAME.
        if (argument[1] != '-' && argument.size() > 2) {
            const CLI::Option* short_option = command.get_option_no_throw(argument.substr(0, 2));
            if (short_option != nullptr && !short_option->get_snames().empty() &&
                short_option->get_items_expected_min() > 0)
                continue;
        }
        std::string sentence = "unknown option '" + argument + "'";
        if (const auto near = nearest_word(name, known))
            sentence += "; did you mean '" + *near + "'?";
        else if (!argument_name.empty())
            sentence += "; a " + argument_name + " that begins with '-' goes after '--': errtxt " +
                        command.get_name() + " -- " + argument;
        return sentence;
    }
    return std::nullopt;
}

std::optional<std::string> empty_value_sentence(const CLI::App& command, int argc, char** argv,
                                                int first) {
    for (int index = first; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--") break;
        if (argument.size() < 2 || argument[0] != '-') continue;
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = command.get_option_no_throw(name);
        if (option == nullptr || option->get_positional() || option->get_items_expected_min() == 0)
            continue;
        // What to give: the value's name (COLSxROWS), or the values a
        // choice takes (TEXT:{text,json,sarif}); a bare TEXT says nothing.
        const std::string type = option->get_type_name();
        const std::size_t colon = type.find(':');
        std::string give;
        if (colon != std::string::npos)
            give = "; give one of " + type.substr(colon + 1);
        else if (!type.empty() && type != "TEXT")
            give = "; give " + name + " " + type;
        if (equals != std::string::npos) {
            if (equals + 1 == argument.size()) return name + "= has an empty value" + give;
            continue;
        }
        if (index + 1 < argc && argv[index + 1][0] == '\0')
            return name + " has an empty value" + give;
        ++index;  // its value
    }
    return std::nullopt;
}

int usage_error(const std::string& command, const std::string& text) {
    print_message(text);
    if (command.empty())
        std::fprintf(stderr, "Run 'errtxt --help' for the commands and their options.\n");
    else
        std::fprintf(stderr, "Run 'errtxt %s --help' for its options and arguments.\n",
                     command.c_str());
    return EXIT_USAGE_OR_FAILURE;
}
