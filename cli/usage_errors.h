// What errtxt says when its command line is wrong: the word that is wrong,
// the nearest right one when there is one, and the --help that explains the
// command (or the program).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

// The candidate nearest to `word` (by edits, a swap of two neighbours
// counting as one), when it is near enough to be what was meant.
std::optional<std::string> nearest_word(const std::string& word,
                                        const std::vector<std::string>& candidates);

// The first argument of argv[first...] that `command` (the program itself or
// one of its commands) does not know as an option: options come before a
// "--", and the argument after an option that takes a value is that value.
// Answers the sentence for it, or nothing when every option is known.
std::optional<std::string> unknown_option_sentence(const CLI::App& command, int argc, char** argv,
                                                   int first);

// The first option of argv[first...] (before a "--") that `command` knows
// as one taking a value and that is given an empty one: "--size=" (which
// the parser would answer with the next argument) or "--size" followed by
// "". An empty value would be taken for none given. Answers the sentence
// for it, or nothing.
std::optional<std::string> empty_value_sentence(const CLI::App& command, int argc, char** argv,
                                                int first);

// Writes "errtxt: TEXT" (print_message escapes its bytes) and the line
// pointing at the --help of `command` ("" for the program); answers the
// usage status.
int usage_error(const std::string& command, const std::string& text);
