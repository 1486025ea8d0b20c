// The terminal front end as a plugin of the errtxt program: errtxt-terminal.so
// in the program's module folder (lib/errtxt beside its bin/ folder). Only
// errtxt view loads it, so no other command loads the terminal library. It
// exports one name, errtxt_terminal_view; program and plugin are built
// together, so the request is a C++ structure.
#pragma once

#include <optional>
#include <string>

#include "host/viewport_host.h"
#include "session/text_search.h"

#define TERMINAL_VIEW_API __attribute__((visibility("default")))

// The plugin's file name and its entry point's name, for dlopen and dlsym.
inline constexpr char TERMINAL_PLUGIN_FILE[] = "errtxt-terminal.so";
inline constexpr char TERMINAL_VIEW_ENTRY[] = "errtxt_terminal_view";

// What errtxt view asks for, its options checked, and the message the
// front end leaves for the program to print when it fails.
struct TerminalViewRequest {
    std::string key;
    std::optional<ViewportSize> cap;  // the largest viewport, when given
    std::string encoding;             // how the text's bytes are drawn (text/encoding_option.h)
    std::string file;                 // --file: the path search answers it for ERROR.TXT
    std::string module;               // --module: a name in the module path, or a path
    CaseMode case_mode = CaseMode::SIGNIFICANT;  // -i, -I: how searches treat case
    std::string message;                         // set on failure, printed as "errtxt: message"
};

// Shows the entry of `request->key` full screen until a key closes the
// viewport, and answers the status errtxt view ends with. Standard output
// is a terminal.
extern "C" {
typedef int (*TerminalViewEntry)(TerminalViewRequest* request);
TERMINAL_VIEW_API int errtxt_terminal_view(TerminalViewRequest* request);
}
