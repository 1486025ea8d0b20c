// Records the arguments of the window system calls whose effect the window
// system never shows (a class's anchor and style, a frame's title, a message
// box's parent), for tests that link the module's object files: including
// this header (in exactly one source file of a test executable) puts
// errtxt_register_window_class, errtxt_create_frame_window and
// errtxt_show_message_box (the exported names behind register_window_class,
// create_frame_window and show_message_box) in the executable; each records
// its call while platform_calls is set and then runs the platform's own,
// which it finds behind itself. The module's calls bind to them.
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace viewport_test {

struct ClassRegistration {
    std::uint32_t anchor = 0;
    std::string name;
    WindowProcedure procedure = nullptr;
    std::uint32_t style = 0;
    std::uint32_t reserved_bytes = 0;
    bool operator==(const ClassRegistration&) const = default;
};

inline void PrintTo(const ClassRegistration& r, std::ostream* out) {
    *out << "{anchor 0x" << std::hex << r.anchor << ", \"" << r.name << "\", procedure "
         << reinterpret_cast<const void*>(r.procedure) << ", style 0x" << r.style << std::dec
         << ", " << r.reserved_bytes << " reserved bytes}";
}

struct FrameCreation {
    WindowHandle parent = 0;
    std::uint32_t frame_style = 0;
    std::uint32_t creation_flags = 0;  // *creation_flags as the call began; 0xDEAD: no flags given
    std::string client_class;
    std::string title;
    std::uint32_t client_style = 0;
    std::uint32_t resource_module = 0;
    std::uint32_t resource_id = 0;
    bool operator==(const FrameCreation&) const = default;
};

inline void PrintTo(const FrameCreation& f, std::ostream* out) {
    *out << "{parent 0x" << std::hex << f.parent << ", frame style 0x" << f.frame_style
         << ", flags 0x" << f.creation_flags << ", class \"" << f.client_class << "\", title \""
         << f.title << "\", client style 0x" << f.client_style << ", resources 0x"
         << f.resource_module << "/0x" << f.resource_id << std::dec << "}";
}

struct MessageBoxCall {
    WindowHandle parent = 0;
    WindowHandle owner = 0;
    std::string text;
    std::string caption;
    std::uint32_t id = 0;
    std::uint32_t style = 0;
    bool operator==(const MessageBoxCall&) const = default;
};

inline void PrintTo(const MessageBoxCall& b, std::ostream* out) {
    *out << "{parent 0x" << std::hex << b.parent << ", owner 0x" << b.owner << ", \"" << b.text
         << "\", \"" << b.caption << "\", id " << std::dec << b.id << ", style 0x" << std::hex
         << b.style << std::dec << "}";
}

struct PlatformCalls {
    std::vector<ClassRegistration> registrations;
    std::vector<FrameCreation> frames;
    std::vector<MessageBoxCall> boxes;
};

// Calls recorded while not null.
inline PlatformCalls* platform_calls = nullptr;

// A class name as text; a system class (a value from 0xFFFF0000 up) or
// none as a word.
inline std::string class_text(const char* name) {
    if (name == nullptr) return "(null)";
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value >= 0xFFFF0000u && value <= 0xFFFFFFFFu) return "(system)";
    return name;
}

template <typename Procedure>
Procedure platform_procedure(const char* name) {
    const auto found = reinterpret_cast<Procedure>(dlsym(RTLD_NEXT, name));
    if (found == nullptr) std::abort();
    return found;
}

}  // namespace viewport_test

extern "C" std::uint32_t errtxt_register_window_class(std::uint32_t anchor, const char* class_name,
                                                      WindowProcedure procedure,
                                                      std::uint32_t class_style,
                                                      std::uint32_t reserved_bytes) {
    using Procedure = std::uint32_t (*)(std::uint32_t, const char*, WindowProcedure, std::uint32_t,
                                        std::uint32_t);
    static const auto platform =
        viewport_test::platform_procedure<Procedure>("errtxt_register_window_class");
    if (viewport_test::platform_calls != nullptr)
        viewport_test::platform_calls->registrations.push_back(
            {anchor, viewport_test::class_text(class_name), procedure, class_style,
             reserved_bytes});
    return platform(anchor, class_name, procedure, class_style, reserved_bytes);
}

extern "C" WindowHandle errtxt_create_frame_window(
    WindowHandle parent, std::uint32_t frame_style, std::uint32_t* creation_flags,
    const char* client_class, const char* title, std::uint32_t client_style,
    std::uint32_t resource_module, std::uint32_t resource_id, WindowHandle* client_out) {
    using Procedure =
        WindowHandle (*)(WindowHandle, std::uint32_t, std::uint32_t*, const char*, const char*,
                         std::uint32_t, std::uint32_t, std::uint32_t, WindowHandle*);
    static const auto platform =
        viewport_test::platform_procedure<Procedure>("errtxt_create_frame_window");
    if (viewport_test::platform_calls != nullptr)
        viewport_test::platform_calls->frames.push_back(
            {parent, frame_style, creation_flags != nullptr ? *creation_flags : 0xDEADu,
             viewport_test::class_text(client_class), title != nullptr ? title : "(null)",
             client_style, resource_module, resource_id});
    return platform(parent, frame_style, creation_flags, client_class, title, client_style,
                    resource_module, resource_id, client_out);
}

extern "C" std::uint32_t errtxt_show_message_box(WindowHandle parent, WindowHandle owner,
                                                 const char* text, const char* caption,
                                                 std::uint32_t id, std::uint32_t style) {
    using Procedure = std::uint32_t (*)(WindowHandle, WindowHandle, const char*, const char*,
                                        std::uint32_t, std::uint32_t);
    static const auto platform =
        viewport_test::platform_procedure<Procedure>("errtxt_show_message_box");
    if (viewport_test::platform_calls != nullptr)
        viewport_test::platform_calls->boxes.push_back(
            {parent, owner, text != nullptr ? text : "(null)",
             caption != nullptr ? caption : "(null)", id, style});
    return platform(parent, owner, text, caption, id, style);
}
