#include "platform/window_class.h"

#include <string>

#include "platform/call_trace.h"

#include <cstring>

#include "platform/system_classes.h"
#include "platform/test_faults.h"
#include "text/escape.h"

namespace platform {

namespace {

WindowClass g_classes[CLASS_TABLE_CAPACITY];
uint32_t g_class_count = 0;

bool same_name(const WindowClass& c, const char* name) {
    if (is_system_class_name(name) || is_system_class_name(c.name)) {
        return c.name == name;
    }
    return std::strcmp(c.name, name) == 0;
}

WindowClass* find_mutable(const char* name) {
    for (uint32_t i = 0; i < g_class_count; ++i) {
        if (same_name(g_classes[i], name)) {
            return &g_classes[i];
        }
    }
    return nullptr;
}

}  // namespace

const WindowClass* find_window_class(const char* name) {
    ensure_window_system_started();
    if (name == nullptr) {
        return nullptr;
    }
    return find_mutable(name);
}

bool register_class(const char* name, WindowProcedure procedure, uint32_t style,
                    uint32_t reserved_bytes, bool system) {
    if (name == nullptr || procedure == nullptr || reserved_bytes > CLASS_RESERVED_BYTES_LIMIT) {
        return false;
    }
    const bool system_name = is_system_class_name(name);
    if (system_name != system) {
        return false;
    }
    if (!system_name && (name[0] == '\0' || std::strlen(name) >= CLASS_NAME_SIZE)) {
        return false;
    }
    WindowClass* c = find_mutable(name);
    if (c == nullptr) {
        if (g_class_count == CLASS_TABLE_CAPACITY) {
            return false;
        }
        c = &g_classes[g_class_count++];
        *c = WindowClass{};
        if (system_name) {
            c->name = name;
        } else {
            std::strcpy(c->name_storage, name);
            c->name = c->name_storage;
        }
        c->system = system;
    } else if (c->system && !system) {
        return false;
    }
    // Registering again replaces what the new windows of the class get;
    // windows that exist keep the procedure they were created with.
    c->procedure = procedure;
    c->style = style;
    c->reserved_bytes = reserved_bytes;
    return true;
}

void reset_window_classes() {
    for (uint32_t i = 0; i < g_class_count; ++i) {
        g_classes[i] = WindowClass{};
    }
    g_class_count = 0;
}

}  // namespace platform

extern "C" PLATFORM_API uint32_t errtxt_register_window_class(uint32_t anchor,
                                                              const char* class_name,
                                                              WindowProcedure procedure,
                                                              uint32_t class_style,
                                                              uint32_t reserved_bytes) {
    return platform::traced_call(
        [&] {
            return "register_window_class(" + std::to_string(anchor) + ", " +
                   platform::quoted_text(class_name) + ", procedure, " +
                   text::hex_number(class_style) + ", " + std::to_string(reserved_bytes) + ")";
        },
        [&]() -> uint32_t {
            (void)anchor;  // one anchor block per process: nothing to tell apart
            platform::ensure_window_system_started();
            if (platform::take_fault(FAULT_CLASS_REGISTRATION)) {
                return 0;
            }
            return platform::register_class(class_name, procedure, class_style, reserved_bytes,
                                            false)
                       ? 1
                       : 0;
        },
        platform::done_or_failed);
}
