// The window system driven by random operations: windows and frames created
// and destroyed, messages sent, posted and dispatched, handles kept after
// their windows died, windows destroyed from inside their own messages and
// their parents'. After every step the tree and the handle table are
// checked against what the run did.
//
// Input: operations, one byte each, followed by the bytes they use.
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/test_controls.h"
#include "platform/window_host.h"
#include "platform/window_system.h"

namespace {

constexpr char FUZZ_CLASS[] = "FuzzWindow";
constexpr int OPERATIONS_PER_INPUT = 300;

// What a message WN_USER + action makes the procedure do.
enum Action : std::uint32_t {
    NOTHING,
    DESTROY_SELF,
    DESTROY_PARAM,  // p1 a window
    SEND_ON,        // to p1: the action p2 % ACTION_COUNT, p2 / ACTION_COUNT passed on
    POST_ON,        // the same, posted
    CREATE_CHILD,
    DESTROY_PARENT,
    RUN_LOOP,  // runs the message loop inside the message
    FOCUS_PARAM,
    ACTION_COUNT,
};

// What the run knows; the platform must agree with it.
struct World {
    std::vector<WindowHandle> issued;                // every handle a window ever had
    std::map<WindowHandle, WindowHandle> parent_of;  // as created
    std::set<WindowHandle> dead;                     // seen destroyed: never alive again
    std::set<WindowHandle> created;                  // its WN_CREATE answered 0
    std::map<WindowHandle, int> destroy_messages;    // WN_DESTROY received
    bool refuse_next_create = false;
    bool no_call_expected = false;  // a message to a dead window is under way
};

World& world() {
    static World the_world;
    return the_world;
}

void note_window(WindowHandle window) {
    World& w = world();
    if (window == WINDOW_NONE || w.parent_of.count(window) != 0) return;
    w.issued.push_back(window);
    w.parent_of[window] = query_parent_window(window, 5);
}

MessageResult fuzz_procedure(WindowHandle window, uint32_t message, MessageParam param1,
                             MessageParam param2) {
    World& w = world();
    fuzz_check(!w.no_call_expected, "a message to a dead window reaches no procedure");
    fuzz_check(is_window(window) != 0, "a procedure runs only for a live window");
    fuzz_check(w.dead.count(window) == 0, "a dead handle is never delivered to");
    switch (message & 0xFFFFu) {
        case WN_CREATE:
            note_window(window);
            if (w.refuse_next_create) {
                w.refuse_next_create = false;
                return 1;
            }
            w.created.insert(window);
            return 0;
        case WN_DESTROY:
            fuzz_check(++w.destroy_messages[window] == 1, "a window gets WN_DESTROY once");
            return 0;
        case WN_PAINT: {
            WindowRectangle area{};
            end_paint(begin_paint(window, 0, &area));
            return 0;
        }
        default: break;
    }
    if ((message & 0xFFFFu) < WN_USER)
        return default_window_procedure(window, message, param1, param2);
    const auto target = static_cast<WindowHandle>(param1);
    const auto next = static_cast<std::uint32_t>(param2);
    switch ((message & 0xFFFFu) - WN_USER) {
        case DESTROY_SELF: destroy_window(window); break;
        case DESTROY_PARAM: destroy_window(target); break;
        case SEND_ON:
            send_message(target, WN_USER + next % ACTION_COUNT, window, next / ACTION_COUNT);
            break;
        case POST_ON:
            post_message(target, WN_USER + next % ACTION_COUNT, window, next / ACTION_COUNT);
            break;
        case CREATE_CHILD:
            note_window(create_child_window(window, FUZZ_CLASS, "child", WN_STYLE_VISIBLE, 0, 0, 4,
                                            2, WINDOW_NONE, WINDOW_TOP, 7, nullptr, nullptr));
            break;
        case DESTROY_PARENT: {
            const WindowHandle parent = query_parent_window(window, 5);
            if (parent != WINDOW_DESKTOP) destroy_window(parent);
            break;
        }
        case RUN_LOOP: run_until_idle(); break;
        case FOCUS_PARAM: set_focus(WINDOW_DESKTOP, target); break;
        default: break;
    }
    return 0;
}

// A handle to work on: a window of the run, alive or dead, the desktop,
// none, or one that no window ever had.
WindowHandle pick(FuzzInput& input) {
    const std::uint8_t choice = input.byte();
    const auto& issued = world().issued;
    if (choice < 200 && !issued.empty()) return issued[choice % issued.size()];
    switch (choice % 4) {
        case 0: return WINDOW_DESKTOP;
        case 1: return WINDOW_NONE;
        case 2: return WINDOW_TOP;
        default: return 0x00050000u | choice;
    }
}

// The tree from the desktop down agrees with the handles: every window in
// it is alive, under the parent it was created with, and known; every known
// window that is alive is in it; a handle once dead stays dead; every
// destroyed window had its WN_DESTROY exactly once.
void check_world() {
    World& w = world();
    std::set<WindowHandle> in_tree;
    if (is_window(WINDOW_DESKTOP)) {
        std::vector<WindowHandle> to_visit{WINDOW_DESKTOP};
        while (!to_visit.empty()) {
            const WindowHandle parent = to_visit.back();
            to_visit.pop_back();
            for (WindowHandle child = query_first_child(parent); child != WINDOW_NONE;
                 child = query_next_sibling(child)) {
                fuzz_check(in_tree.insert(child).second, "a window is in the tree once");
                fuzz_check(in_tree.size() <= 4096, "the tree is finite");
                fuzz_check(is_window(child) != 0, "a window in the tree is alive");
                fuzz_check(query_parent_window(child, 5) == parent, "a child names its parent");
                const auto known = w.parent_of.find(child);
                fuzz_check(known != w.parent_of.end(),
                           "every window in the tree was created by the run");
                fuzz_check(known->second == parent,
                           "a window stays under the parent it was created with");
                to_visit.push_back(child);
            }
        }
    }
    for (const WindowHandle handle : w.issued) {
        const bool alive = is_window(handle) != 0;
        fuzz_check(alive == (in_tree.count(handle) != 0), "a live window is in the tree");
        if (alive) {
            fuzz_check(w.dead.count(handle) == 0, "a dead handle never comes back to life");
        } else {
            w.dead.insert(handle);
            if (w.created.count(handle) != 0)
                fuzz_check(w.destroy_messages[handle] == 1,
                           "a destroyed window had its WN_DESTROY");
        }
    }
}

// Sends to a handle that is dead: nothing runs, the answer is 0.
void send_to_dead(WindowHandle handle) {
    World& w = world();
    w.no_call_expected = true;
    const MessageResult answer = send_message(handle, WN_USER + DESTROY_SELF, 0, 0);
    w.no_call_expected = false;
    fuzz_check(answer == 0, "a message to a dead window answers 0");
}

void run_operation(FuzzInput& input) {
    World& w = world();
    switch (input.byte() % 12) {
        case 0: {
            const WindowHandle parent = pick(input);
            const WindowHandle window = create_child_window(
                parent, FUZZ_CLASS, "w", WN_STYLE_VISIBLE, input.byte() % 20, input.byte() % 10,
                input.byte() % 30, input.byte() % 12, WINDOW_NONE, WINDOW_TOP, 1, nullptr, nullptr);
            note_window(window);
            if (window == WINDOW_NONE) w.refuse_next_create = false;
            break;
        }
        case 1: {
            const WindowHandle parent = pick(input);
            uint32_t flags = 0;
            WindowHandle client = WINDOW_NONE;
            const WindowHandle frame = create_frame_window(parent, WN_STYLE_VISIBLE, &flags,
                                                           FUZZ_CLASS, "frame", 0, 0, 0, &client);
            note_window(frame);
            note_window(client);
            fuzz_check((frame == WINDOW_NONE) == (client == WINDOW_NONE),
                       "a frame comes with its client");
            if (frame == WINDOW_NONE) w.refuse_next_create = false;
            break;
        }
        case 2: destroy_window(pick(input)); break;
        case 3: {
            const WindowHandle target = pick(input);
            const std::uint32_t action = input.byte();
            const WindowHandle other = pick(input);
            if (w.dead.count(target) != 0) {
                send_to_dead(target);
            } else {
                send_message(target, WN_USER + action % ACTION_COUNT, other, input.byte());
            }
            break;
        }
        case 4: {
            const WindowHandle target = pick(input);
            const std::uint32_t action = input.byte();
            const WindowHandle other = pick(input);
            post_message(target, WN_USER + action % ACTION_COUNT, other, input.byte());
            break;
        }
        case 5: {
            QueuedMessage message{};
            if (take_message(&message)) dispatch_message(&message);
            break;
        }
        case 6: run_until_idle(); break;
        case 7:
            set_window_size(pick(input), WINDOW_TOP, input.byte() % 40, input.byte() % 20,
                            input.byte() % 50, input.byte() % 20, input.byte() & 0x1F);
            break;
        case 8: set_focus(WINDOW_DESKTOP, pick(input)); break;
        case 9: show_window(pick(input), input.byte() & 1); break;
        case 10:
            if (input.byte() & 1)
                platform_fail_next(FAULT_CHILD_WINDOW_CREATION);
            else
                w.refuse_next_create = true;
            break;
        default:
            invalidate_window(pick(input));
            update_windows();
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform_reset();
    world() = World{};
    register_window_class(0, FUZZ_CLASS, fuzz_procedure, 0, 8);
    FuzzInput input(data, size);
    for (int step = 0; step < OPERATIONS_PER_INPUT && !input.used_up(); ++step) {
        run_operation(input);
        check_world();
    }
    // Whatever is left over goes away, and every window with it.
    run_until_idle();
    check_world();
    platform_reset();
    return 0;
}
