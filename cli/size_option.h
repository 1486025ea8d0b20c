// The --size COLSxROWS option of show and view: the viewport's size in cells.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "host/viewport_host.h"

// Reads "COLSxROWS" (decimal digits, a lower-case 'x', decimal digits, nothing
// else) with COLS in MIN_VIEWPORT_COLUMNS..MAX_VIEWPORT_COLUMNS and ROWS in
// MIN_VIEWPORT_ROWS..MAX_VIEWPORT_ROWS. On failure answers false and sets
// `message` to a line for `errtxt: ...`.
bool parse_viewport_size(const std::string& text, ViewportSize& size, std::string& message);

// Adds --size COLSxROWS to `command`, read into `text` (empty when not
// given); `help` says what the size is to the command.
void add_size_option(CLI::App& command, std::string& text, const std::string& help);
