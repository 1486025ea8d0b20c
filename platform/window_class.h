/* The table of window classes: registered ones, named by a text, and the
 * system classes, named by a value from 0xFFFF0000 up. Internal. */
#ifndef ERRTXT_PLATFORM_WINDOW_CLASS_H
#define ERRTXT_PLATFORM_WINDOW_CLASS_H

#include <cstdint>

#include "platform/window_host.h"
#include "platform/window_system.h"

namespace platform {

/* How many classes can be registered at once (system classes included);
 * one more registration of a new name answers 0. */
constexpr uint32_t CLASS_TABLE_CAPACITY = 32;
/* Longest class name, NUL included; a longer name is refused. */
constexpr uint32_t CLASS_NAME_SIZE = 64;
/* Most reserved bytes a class may ask for; more is refused. */
constexpr uint32_t CLASS_RESERVED_BYTES_LIMIT = 64;

/* The system classes (DESKTOP_CLASS, FRAME_CLASS...) are in window_host.h. */

struct WindowClass {
    const char* name = nullptr;  // the system value, or `name_storage`
    char name_storage[CLASS_NAME_SIZE] = {};
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    uint32_t reserved_bytes = 0;
    bool system = false;
};

/* A class name from 0xFFFF0000 up stands for a system class. */
inline bool is_system_class_name(const char* name) {
    return reinterpret_cast<uintptr_t>(name) >= 0xFFFF0000u &&
           reinterpret_cast<uintptr_t>(name) <= 0xFFFFFFFFu;
}

/* The class of that name (by value for a system class, by its bytes
 * otherwise), or null. The pointer stays valid until the classes are reset. */
const WindowClass* find_window_class(const char* name);

/* Registers (or replaces) a class. System names are allowed only with
 * `system`. Answers false when the name is invalid, too long, the table is
 * full or the reserved size is beyond the limit. */
bool register_class(const char* name, WindowProcedure procedure, uint32_t style,
                    uint32_t reserved_bytes, bool system);

/* Forgets every class. */
void reset_window_classes();

}  // namespace platform

#endif
