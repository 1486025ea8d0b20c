// The viewport in the help viewer's chain of object communication windows:
// the update passed down or taken, the failing store, and the leave. Two
// further members are built here; they keep the protocol as any member
// must. Links the module's object files to look into ModuleState.
#include "viewer/comm_chain.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/zor_main.h"
#include "platform/test_controls.h"
#include "state/module_state.h"
#include "test_support/module_state_reset.h"
#include "test_support/scripted_help_viewer.h"
#include "test_support/viewport_fixture.h"

namespace viewport_test {
namespace {

// An update as a member received it.
struct Receipt {
    WindowHandle member = 0;
    WindowHandle replacement = 0;
    WindowHandle leaving = 0;
    bool operator==(const Receipt&) const = default;
};

void PrintTo(const Receipt& r, std::ostream* out) {
    *out << "{0x" << std::hex << r.member << " got (0x" << r.replacement << ", 0x" << r.leaving
         << ")}" << std::dec;
}

std::vector<Receipt> receipts;

// A chain member of the test's own: its predecessor in its reserved word,
// the update handled as the help viewer's protocol says.
MessageResult member_procedure(WindowHandle window, std::uint32_t message, MessageParam param1,
                               MessageParam param2) {
    if ((message & 0xFFFF) != HV_UPDATE_OBJECT_COMM_CHAIN)
        return default_window_procedure(window, message, param1, param2);
    const auto replacement = static_cast<WindowHandle>(param1);
    const auto leaving = static_cast<WindowHandle>(param2);
    receipts.push_back({window, replacement, leaving});
    const WindowHandle predecessor = query_reserved_word(window, 4);
    if (predecessor == leaving)
        set_reserved_word(window, 4, replacement);
    else if (predecessor != WINDOW_NONE)
        send_message(predecessor, HV_UPDATE_OBJECT_COMM_CHAIN, param1, param2);
    return 0;
}

class CommChainTest : public ::testing::Test {
protected:
    void SetUp() override { start_afresh(); }

    // A new window system with the members' class and a help viewer window;
    // the table tests call it again for each of their cases.
    void start_afresh() {
        platform_reset();
        reset_module_state();
        receipts.clear();
        names.clear();
        presenter.emplace();
        trace.emplace();
        ASSERT_NE(register_window_class(0, "TEST_MEMBER", member_procedure, 0, 8), 0u);
        viewer = make_help_viewer();
        ASSERT_NE(viewer, WINDOW_NONE);
    }
    void TearDown() override {
        trace.reset();
        presenter.reset();
        platform_reset();
        reset_module_state();
    }

    // A member of the test's own joins the chain, as ZORMain joins it.
    WindowHandle join_member(const std::string& name) {
        const WindowHandle member =
            create_child_window(viewer, "TEST_MEMBER", nullptr, 0, 0, 0, 1, 1, WINDOW_NONE,
                                WINDOW_TOP, 7, nullptr, nullptr);
        const auto predecessor =
            static_cast<WindowHandle>(send_message(viewer, HV_SET_OBJECT_COMM_WINDOW, member, 0));
        set_reserved_word(member, 4, predecessor);
        names[member] = name;
        return member;
    }

    // The module's viewport joins the chain.
    void join_viewport(const std::string& name = "Z") {
        viewport = make_viewport(viewer);
        ASSERT_EQ(ZORMain(&viewport, "101"), 0u);
        run_until_idle();
        frame = viewport.frame;
        client = only_child(frame);
        names[frame] = name;
        names[0] = "0";
    }

    // A member's predecessor: the viewport keeps it in its client window.
    WindowHandle predecessor_of(WindowHandle member) const {
        return query_reserved_word(member == frame ? client : member, 4);
    }

    // The chain from the help viewer's current window down, by name.
    std::string chain() const {
        std::string walk;
        for (WindowHandle member = help_viewer_query_comm_window(viewer); member != WINDOW_NONE;
             member = predecessor_of(member)) {
            if (!walk.empty()) walk += " ";
            const auto named = names.find(member);
            walk += named != names.end() ? named->second : "?";
            if (walk.size() > 64) break;
        }
        return walk;
    }

    std::optional<RecordingPresenter> presenter;
    std::optional<TraceRecorder> trace;
    ErrorFileSetup files;
    std::map<WindowHandle, std::string> names;
    WindowHandle viewer = 0;
    ViewportInfo viewport = {};
    WindowHandle frame = 0;
    WindowHandle client = 0;
};

// Z, the viewport, is the newest member, with predecessors Z to Y, Y to X,
// X to 0; an update reaches Z.
TEST_F(CommChainTest, UpdateReachingTheNewestOfThreeMembers) {
    struct Case {
        const char* replacement;
        const char* leaving;
        std::vector<std::pair<const char*, std::pair<const char*, const char*>>> received;
        const char* chain_after;
        const char* viewport_predecessor;
    };
    const std::vector<Case> cases = {
        // Z's predecessor Y equals L: Z takes X and stops.
        {"X", "Y", {}, "Z X", "X"},
        // Z passes it to Y, whose predecessor X equals L: Y takes 0.
        {"0", "X", {{"Y", {"0", "X"}}}, "Z Y", "Y"},
        // Nobody's predecessor is Z: passed to Y, to X, and X, without a
        // predecessor, stops it.
        {"Y", "Z", {{"Y", {"Y", "Z"}}, {"X", {"Y", "Z"}}}, "Z Y X", "Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "R = " << c.replacement << ", L = " << c.leaving);
        start_afresh();
        const WindowHandle x = join_member("X");
        const WindowHandle y = join_member("Y");
        join_viewport("Z");
        ASSERT_EQ(chain(), "Z Y X");
        std::map<std::string, WindowHandle> by_name = {{"X", x}, {"Y", y}, {"Z", frame}, {"0", 0}};

        // As another member passes it on: to the frame, which hands it to
        // its client.
        EXPECT_EQ(send_message(frame, HV_UPDATE_OBJECT_COMM_CHAIN, by_name[c.replacement],
                               by_name[c.leaving]),
                  0u);

        std::vector<Receipt> expected;
        for (const auto& [member, update] : c.received)
            expected.push_back({by_name[member], by_name[update.first], by_name[update.second]});
        EXPECT_EQ(receipts, expected);
        EXPECT_EQ(chain(), c.chain_after);
        EXPECT_EQ(query_reserved_word(client, 4), by_name[c.viewport_predecessor]);
        EXPECT_EQ(module_state.previousCommWindow, by_name[c.viewport_predecessor]);
        EXPECT_TRUE(presenter->boxes.empty());
    }
}

TEST_F(CommChainTest, AtTheEndOfTheChainOnlyAZeroLeavingWindowIsTaken) {
    join_viewport();
    const WindowHandle w = join_member("W");  // any window will do as the replacement
    ASSERT_EQ(predecessor_of(frame), WINDOW_NONE);

    // A leaving window that is not 0: the update ends here, nothing is sent.
    trace->clear();
    send_message(client, HV_UPDATE_OBJECT_COMM_CHAIN, w, 0x0BAD);
    EXPECT_EQ(query_reserved_word(client, 4), WINDOW_NONE);
    EXPECT_EQ(trace->steps().size(), 1u) << ::testing::PrintToString(trace->steps());

    // param2 0 equals the missing predecessor: the replacement is taken.
    send_message(client, HV_UPDATE_OBJECT_COMM_CHAIN, w, 0);
    EXPECT_EQ(query_reserved_word(client, 4), w);
    EXPECT_EQ(module_state.previousCommWindow, w);
    EXPECT_TRUE(receipts.empty());
}

// One viewport per process: the update reads the predecessor of the window
// that received it but stores the replacement in clientWindow, the client of
// the newest viewport.
TEST_F(CommChainTest, UpdateToAnOlderViewportStoresIntoTheNewestClient) {
    const WindowHandle w = join_member("W");
    const WindowHandle x = join_member("X");
    join_viewport("Z1");
    const WindowHandle first_client = client;
    const WindowHandle first_frame = frame;
    join_viewport("Z2");
    const WindowHandle second_client = client;
    ASSERT_NE(first_client, second_client);
    ASSERT_EQ(module_state.clientWindow, second_client);
    ASSERT_EQ(query_reserved_word(first_client, 4), x);
    ASSERT_EQ(query_reserved_word(second_client, 4), first_frame);
    trace->clear();

    // The first viewport's predecessor X is the leaving window.
    EXPECT_EQ(send_message(first_client, HV_UPDATE_OBJECT_COMM_CHAIN, w, x), 0u);

    EXPECT_EQ(query_reserved_word(second_client, 4), w)
        << "the replacement belongs in the newest viewport's client";
    EXPECT_EQ(query_reserved_word(first_client, 4), x)
        << "the receiving client's word must stay as it was";
    EXPECT_EQ(module_state.previousCommWindow, w);
    EXPECT_EQ(trace->steps().size(), 1u)
        << "the update went further:" << ::testing::PrintToString(trace->steps());
    EXPECT_TRUE(receipts.empty());
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(CommChainTest, FailingStoreShowsOneBoxKeepsTheWordAndPassesNothingOn) {
    const WindowHandle x = join_member("X");
    const WindowHandle y = join_member("Y");
    join_viewport();
    platform_fail_next(FAULT_RESERVED_WORD_STORE);

    EXPECT_EQ(send_message(client, HV_UPDATE_OBJECT_COMM_CHAIN, x, y), 0u);
    EXPECT_EQ(presenter->boxes,
              std::vector<ShownBox>{expected_box("Can not save handle into reserved memory")});
    EXPECT_EQ(query_reserved_word(client, 4), y) << "the reserved word keeps the old predecessor";
    EXPECT_EQ(module_state.previousCommWindow, x);
    EXPECT_TRUE(receipts.empty());
}

TEST_F(CommChainTest, LeaveSendsThePredecessorAndTheFrameAndTheChainHeals) {
    struct Case {
        const char* name;
        bool replaced_first;  // an earlier update gave the viewport a new predecessor
    };
    for (const Case& c :
         {Case{"predecessor as joined", false}, Case{"predecessor replaced by an update", true}}) {
        SCOPED_TRACE(c.name);
        start_afresh();
        const WindowHandle w = join_member("W");
        const WindowHandle x = join_member("X");
        join_viewport("Z");
        const WindowHandle y = join_member("Y");
        ASSERT_EQ(chain(), "Y Z X W");
        // X leaves as a member of the test's own would: its update (W, X)
        // reaches the viewport, whose predecessor is X, and it takes W.
        if (c.replaced_first) {
            send_message(frame, HV_UPDATE_OBJECT_COMM_CHAIN, w, x);
            ASSERT_EQ(chain(), "Y Z W");
        }
        const WindowHandle expected_replacement = c.replaced_first ? w : x;
        receipts.clear();
        trace->clear();

        send_message(client, WN_CLOSE, 0, 0);

        EXPECT_EQ(receipts, (std::vector<Receipt>{{y, expected_replacement, frame}}))
            << "the leave names the frame, never the client (0x" << std::hex << client << ")";
        EXPECT_EQ(chain(), c.replaced_first ? "Y W" : "Y X W");
        // The query went to the client itself, which default processing
        // passed up through the frame.
        const std::vector<Step> queries = trace->steps_to({client, frame});
        ASSERT_GE(queries.size(), 2u);
        EXPECT_NE(std::find(queries.begin(), queries.end(), sent(client, HV_QUERY, 0x00080000, 0)),
                  queries.end())
            << ::testing::PrintToString(queries);
        EXPECT_EQ(module_state.currentCommWindow, y);
        EXPECT_EQ(module_state.previousCommWindow, expected_replacement);
    }
}

TEST_F(CommChainTest, LeaveSendsNothingWhenDefaultProcessingAnswersZero) {
    platform_reset();
    reset_module_state();
    presenter.emplace();
    trace.emplace();
    viewer = ScriptedHelpViewer::create();
    join_viewport();
    // From now on the help viewer names no object communication window.
    ScriptedHelpViewer::instance().answer_frame = false;
    ScriptedHelpViewer::instance().current = WINDOW_NONE;
    trace->clear();

    EXPECT_EQ(send_message(client, WN_DESTROY, 0, 0), 0u);
    // The update goes to window 0: no window runs it.
    int updates = 0;
    for (const TraceEvent& event : trace->events) {
        if (event.phase != TRACE_END || event.message != HV_UPDATE_OBJECT_COMM_CHAIN) continue;
        ++updates;
        EXPECT_EQ(event.window, WINDOW_NONE);
        EXPECT_EQ(event.delivered, 0u);
    }
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(module_state.currentCommWindow, WINDOW_NONE);
    EXPECT_TRUE(presenter->boxes.empty());
}

}  // namespace
}  // namespace viewport_test
