#include "terminal/viewer_session.h"

#include "cli/exit_status.h"
#include "terminal/key_bindings.h"
#include "host/screen_renderer.h"

ViewerSession::ViewerSession(ViewportHost& host, Display& display, KeySource& keys,
                             std::optional<ViewportSize> cap)
    : host_(host), display_(display), keys_(keys), cap_(cap) {
    const Presenter presenter{this, &ViewerSession::run_message_box, &ViewerSession::sound_tone};
    set_presenter(&presenter);
}

ViewerSession::~ViewerSession() { set_presenter(nullptr); }

std::uint32_t ViewerSession::run_message_box(void* context, WindowHandle, const char*,
                                             const char*, std::uint32_t) {
    // The platform has drawn the box on the surface; the call that showed it
    // returns only when the reader has closed it here.
    auto* session = static_cast<ViewerSession*>(context);
    session->show_surface();
    for (;;) {
        const int key = session->keys_.next_key();
        if (closes_message_box(key)) return MESSAGE_BOX_ANSWER_OK;
        const ViewerAction action = viewer_action(key);
        // The windows cannot be laid out again while the module waits in
        // the box; the display shows what fits until the box is closed.
        if (action == ViewerAction::RESIZE) session->show_surface();
        if (action == ViewerAction::REDRAW) session->display_.redraw();
    }
}

void ViewerSession::sound_tone(void* context, std::uint32_t, std::uint32_t) {
    static_cast<ViewerSession*>(context)->display_.bell();
}

void ViewerSession::show_surface() { display_.show(picture_current_surface()); }

void ViewerSession::follow_display_size() {
    host_.fit_viewport_to_surface(display_.size(), cap_);
}

int ViewerSession::run(const std::string& key, std::string& message) {
    follow_display_size();
    show_surface();
    const ViewportResult result = host_.open_viewport(key);
    if (result.outcome == ViewportOutcome::REFUSED) {
        message = key + ": ZORMain answered " + std::to_string(result.status) + ": " +
                  describe_zor_main_status(result.status);
        return EXIT_USAGE_OR_FAILURE;
    }
    show_surface();
    for (;;) {
        const ViewerAction action = viewer_action(keys_.next_key());
        switch (action) {
        case ViewerAction::NONE:
            break;
        case ViewerAction::CLOSE:
            host_.close_viewport();
            return result.outcome == ViewportOutcome::SHOWN ? EXIT_SHOWN : EXIT_NOT_FOUND;
        case ViewerAction::REDRAW:
            display_.redraw();
            break;
        case ViewerAction::RESIZE:
            follow_display_size();
            show_surface();
            break;
        default:
            host_.send_key(virtual_key_for(action));
            show_surface();
            break;
        }
    }
}
