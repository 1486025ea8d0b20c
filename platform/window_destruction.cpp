// Destroying a window and its subtree: WN_DESTROY to the window, then to its
// children, depth first; the handles die only after the whole subtree has
// had its message, so a procedure that is still running on a window being
// destroyed, and sends made during WN_DESTROY, still reach live windows.
#include "platform/painting.h"

#include <string>

#include "platform/call_trace.h"
#include "platform/window.h"
#include "platform/window_host.h"
#include "text/escape.h"

namespace {

using platform::find_window;
using platform::Window;

// The first window of the subtree, in painting order (the window before its
// children, siblings bottom to top), that has not had its WN_DESTROY yet.
// The walk starts from the root each time, because a WN_DESTROY handler may
// reorder windows of the subtree.
Window* next_to_notify(Window* root) {
    for (Window* w = root; w != nullptr; w = platform::next_in_tree(w, root)) {
        if (!w->destroy_sent) {
            return w;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" PLATFORM_API uint32_t errtxt_destroy_window(WindowHandle window) {
    return platform::traced_call([&] { return "destroy_window(" + text::hex_number(window) + ")"; },
                                 [&]() -> uint32_t {
                                     Window* root = find_window(window);
                                     if (root == nullptr || window == WINDOW_DESKTOP) {
                                         return 0;
                                     }
                                     if (root->dying) {
                                         // Already being destroyed by a call further out, which
                                         // finishes it.
                                         return 1;
                                     }
                                     for (Window* w = root; w != nullptr;
                                          w = platform::next_in_tree(w, root)) {
                                         w->dying = true;
                                     }
                                     // Windows made under a dying window are refused,
                                     // destroy_window on one returns at once, so the subtree only
                                     // keeps or reorders its members.
                                     while (Window* w = next_to_notify(root)) {
                                         w->destroy_sent = true;
                                         send_message(w->handle, WN_DESTROY, 0, 0);
                                         root = find_window(window);
                                         if (root == nullptr) {
                                             return 1;  // released by a reset inside a handler
                                         }
                                     }
                                     // What it covered shows again.
                                     if (Window* parent = find_window(root->parent)) {
                                         if (platform::window_is_visible(root)) {
                                             platform::invalidate_subtree(parent);
                                         }
                                     }
                                     platform::release_subtree(root);
                                     return 1;
                                 },
                                 platform::done_or_failed);
}
