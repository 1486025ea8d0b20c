// The desktop front end of errtxt view --window, the entry point of the
// plugin errtxt-window.so: the help window in a desktop window, the viewer
// session's keys and the desktop's, message boxes drawn modally in the
// window, the tone as the desktop's bell.
#include "window/window_view.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "host/viewport_host.h"
#include "outcome/exit_status.h"
#include "session/viewer_session.h"
#include "state/module_interface.h"
#include "text/escape.h"
#include "window/desktop_window.h"

namespace {

// Why no window can be opened, for `errtxt: ...`.
std::string no_display_message() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool has_x11 = x11 != nullptr && x11[0] != '\0';
    const bool has_wayland = wayland != nullptr && wayland[0] != '\0';
    if (!has_x11 && !has_wayland)
        return "view --window needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string named =
        has_wayland ? std::string("WAYLAND_DISPLAY=") + wayland : std::string("DISPLAY=") + x11;
    return "view --window cannot open the display (" + text::printable_text(named) + ")";
}

}  // namespace

extern "C" TERMINAL_VIEW_API int errtxt_window_view(TerminalViewRequest* request) {
    std::string& message = request->message;
    g_set_prgname("errtxt");
    if (!gtk_init_check()) {
        message = no_display_message();
        return EXIT_USAGE_OR_FAILURE;
    }
    ViewportHost host;
    if (!host.load(request->module.empty() ? std::string(MODULE_NAME) : request->module, message))
        return EXIT_USAGE_OR_FAILURE;
    if (!request->file.empty()) host.answer_error_file_with(request->file);
    host.set_encoding(request->encoding);

    int status = EXIT_USAGE_OR_FAILURE;
    {
        DesktopWindow window(
            host, std::string(HOST_PAGE_TITLE) + " - " + text::printable_text(request->key),
            request->encoding);
        ViewerSession session(host, window, window, request->cap,
                              [](const std::string& key, const ViewportHost& viewer_host) {
                                  return text::printable_text(not_found_sentence(key, viewer_host));
                              });
        session.set_case_mode(request->case_mode);
        status = session.run(request->key, message);
    }
    if (status != EXIT_USAGE_OR_FAILURE) message.clear();
    return status;
}
