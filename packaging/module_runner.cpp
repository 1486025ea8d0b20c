// Runs one viewport of a module the way the help viewer host does, with the
// platform's own calls only: loads the module NAME through the module loader
// (so from ERRTXT_MODULE_PATH), calls its ZORMain (ordinal 1) for KEY in a
// help viewer window, runs the message loop and prints the bytes of the
// first edit control in the viewport. Exit status: ZORMain's answer, or 2
// when the module cannot be loaded.
//
//   module_runner NAME KEY
#include <cstdio>
#include <cstring>

#include "platform/help_viewer.h"
#include "platform/module_loader.h"
#include "platform/window_host.h"
#include "platform/window_system.h"

namespace {

using ZORMainProcedure = uint32_t (*)(ViewportInfo*, const char*);

bool is_edit_control(WindowHandle window) { return query_window_class(window) == ED_CLASS; }

WindowHandle find_edit_control(WindowHandle frame) {
    for (WindowHandle client = query_first_child(frame); client != WINDOW_NONE;
         client = query_next_sibling(client))
        for (WindowHandle child = query_first_child(client); child != WINDOW_NONE;
             child = query_next_sibling(child))
            if (is_edit_control(child)) return child;
    return WINDOW_NONE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: module_runner NAME KEY\n");
        return 2;
    }
    ModuleHandle module = 0;
    char reason[512];
    if (load_module(argv[1], &module, reason, sizeof reason) != MODULE_LOADED) {
        std::fprintf(stderr, "module_runner: %s\n", reason);
        return 2;
    }
    ModuleProcedure procedure = nullptr;
    if (query_procedure_address(module, 1, nullptr, &procedure) != MODULE_LOADED ||
        procedure == nullptr) {
        std::fprintf(stderr, "module_runner: %s exports no ZORMain\n", argv[1]);
        return 2;
    }
    const auto zor_main = reinterpret_cast<ZORMainProcedure>(procedure);

    set_surface_size(60, 12);
    const HelpViewerPage page{"Module", nullptr, nullptr};
    const WindowHandle viewer = create_help_viewer_window(WINDOW_DESKTOP, 0, 0, 60, 12, &page);
    WindowRectangle room{};
    help_viewer_query_viewport(viewer, &room);

    ViewportInfo info{};
    info.record_size = sizeof info;
    info.anchor = 1;
    info.viewport_x = room.left;
    info.viewport_y = room.bottom;
    info.parent = viewer;
    const auto width = static_cast<uint32_t>(room.right - room.left);
    const auto height = static_cast<uint32_t>(room.top - room.bottom);
    info.viewport_size = (width & 0xFFFFu) | (height << 16);
    const uint32_t status = zor_main(&info, argv[2]);
    if (status == 0) {
        set_window_size(info.frame, WINDOW_TOP, room.left, room.bottom, static_cast<int32_t>(width),
                        static_cast<int32_t>(height),
                        WINDOW_POS_MOVE | WINDOW_POS_SIZE | WINDOW_POS_SHOW);
        set_focus(WINDOW_DESKTOP, info.frame);
        run_until_idle();
        const char* bytes = nullptr;
        uint32_t length = 0;
        const WindowHandle editor = find_edit_control(info.frame);
        if (editor != WINDOW_NONE && edit_query_text(editor, &bytes, &length) && bytes != nullptr)
            std::fwrite(bytes, 1, length, stdout);
        send_message(info.frame, WN_CLOSE, 0, 0);
        run_until_idle();
    }
    free_module(module);
    return static_cast<int>(status);
}
