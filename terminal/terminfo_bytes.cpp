#include "terminal/terminfo_bytes.h"

// term.h defines the capabilities' names as macros (columns, lines ...):
// included here alone.
#include <curses.h>
#include <term.h>

namespace {

// tputs() hands its bytes to a function without context: the string it
// appends to while one capability is put.
std::string* collected = nullptr;

int collect(int byte) {
    collected->push_back(static_cast<char>(byte));
    return byte;
}

void put(std::string& out, const char* sequence) {
    if (sequence == nullptr) return;
    collected = &out;
    tputs(sequence, 1, collect);
    collected = nullptr;
}

const char* capability(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

}  // namespace

void append_capability(std::string& out, const char* name) { put(out, capability(name)); }

void append_cursor_move(std::string& out, int row, int column) {
    if (const char* address = capability("cup")) put(out, tiparm(address, row, column));
}

void append_with_parameter(std::string& out, const char* name, int parameter) {
    if (const char* value = capability(name)) put(out, tiparm(value, parameter));
}
