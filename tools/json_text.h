// JSON as the author tools write it: bytes that are not text kept beside the
// text, and output that is safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Sets object[name] to the bytes as text; when they are not all valid
// UTF-8, the text has U+FFFD for each byte that is not, and
// object[name + "_bytes"] holds every byte in hex ("\xff1" gives "FF31"), so
// that two different byte strings never read the same.
void put_bytes(nlohmann::ordered_json& object, const std::string& name, std::string_view bytes);

// The document as JSON text with every character beyond ASCII, and DEL,
// written as \uXXXX: what it says is unchanged, and no byte of it can steer
// a terminal. `indent` as nlohmann::json::dump takes it (-1: one line).
std::string json_text(const nlohmann::ordered_json& document, int indent = -1);
