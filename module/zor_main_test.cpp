// ZORMain through the real loader: the message sequence of a viewport's
// setup, the refusals, the search failure, and each failure path with what
// it shows and answers.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/control_program.h"
#include "platform/test_controls.h"
#include "state/module_interface.h"
#include "test_support/scripted_help_viewer.h"
#include "test_support/viewport_fixture.h"

namespace viewport_test {
namespace {

// An entry for each key length around the limit: a key cut to 14 bytes
// would find the first one.
constexpr char KEY_LENGTH_FILE[] =
    "ABCDEFGHIJKLMN fourteen\n"
    "---------\n"
    "ABCDEFGHIJKLMNO fifteen\n"
    "---------\n"
    "ABCDEFGHIJKLMNOP sixteen\n"
    "---------\n";

class ZORMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_reset();
        ASSERT_EQ(module.status, MODULE_LOADED) << module.reason;
        ASSERT_NE(module.zor_main, nullptr);
        presenter.emplace();
        trace.emplace();
        viewer = make_help_viewer();
        ASSERT_NE(viewer, WINDOW_NONE);
        viewport = make_viewport(viewer);
        trace->clear();
    }
    // The windows go before the module whose procedure they name.
    void TearDown() override {
        trace.reset();
        presenter.reset();
        platform_reset();
    }

    // The frame's client and the client's edit control after a success.
    WindowHandle client() const { return only_child(viewport.frame); }
    WindowHandle editor() const { return only_child(client()); }

    std::uint32_t posted_count(std::uint32_t message) const {
        std::uint32_t count = 0;
        for (const Step& step : trace->steps())
            if (step.kind == TRACE_POSTED && step.message == message) ++count;
        return count;
    }

    std::optional<ErrorFileSetup> files{std::in_place};
    LoadedModule module;
    std::optional<RecordingPresenter> presenter;
    std::optional<TraceRecorder> trace;
    WindowHandle viewer = 0;
    ViewportInfo viewport = {};
};

void expect_untouched_but_frame(const ViewportInfo& actual, WindowHandle parent) {
    ViewportInfo expected = make_viewport(parent);
    expected.frame = actual.frame;
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0)
        << "a field other than the frame changed";
}

TEST_F(ZORMainTest, SuccessSetsUpViewportAndPostsOneLoad) {
    WindowHandle frame_when_offered = 0;
    trace->on_event = [&](const TraceEvent& event) {
        if (event.phase == TRACE_BEGIN && event.message == HV_SET_OBJECT_COMM_WINDOW)
            frame_when_offered = viewport.frame;
    };

    ASSERT_EQ(module.zor_main(&viewport, "101"), 0u);
    const WindowHandle frame = viewport.frame;
    ASSERT_NE(frame, WINDOW_NONE);
    ASSERT_EQ(query_parent_window(frame, WINDOW_RELATION_PARENT), viewer);
    ASSERT_NE(client(), WINDOW_NONE);
    ASSERT_NE(editor(), WINDOW_NONE);
    expect_untouched_but_frame(viewport, viewer);

    // What the module asked for, in order: the client's creation with the
    // edit control's set-up inside it, the join, the load request.
    std::vector<Step> module_steps;
    for (const Step& step : trace->steps()) {
        const bool ours = (step.window == client() && step.message == WN_CREATE) ||
                          step.message == ED_SET_TEXT_COLOR || step.message == ED_SET_BACK_COLOR ||
                          step.message == ED_RESET_UNDO ||
                          step.message == HV_SET_OBJECT_COMM_WINDOW || step.message == HV_QUERY ||
                          step.message == WN_LOAD_ENTRY;
        if (!ours) continue;
        module_steps.push_back(step);
        if (step.message == WN_CREATE) module_steps.back().param1 = module_steps.back().param2 = 0;
    }
    const std::vector<Step> expected = {
        sent(client(), WN_CREATE),
        sent(editor(), ED_SET_TEXT_COLOR, 0xFFFFFFFFu, 0),
        sent(editor(), ED_SET_BACK_COLOR, 0xFFFFFFFEu, 0),
        sent(editor(), ED_RESET_UNDO, 0, 0),
        sent(viewer, HV_SET_OBJECT_COMM_WINDOW, frame, 0),
        sent(viewer, HV_QUERY, 0x00080000, 0),
        posted(client(), WN_LOAD_ENTRY, 0, 0),
    };
    EXPECT_EQ(module_steps, expected);

    EXPECT_EQ(frame_when_offered, frame) << "the frame was not in the record when offered";
    EXPECT_EQ(help_viewer_query_comm_window(viewer), frame);
    EXPECT_EQ(query_reserved_word(client(), 4), 0u) << "the help viewer had no window before";
    EXPECT_FALSE(is_window_visible(frame)) << "the module never shows the frame";
    EXPECT_TRUE(presenter->boxes.empty());

    // Returned before the load: the control is still empty and nothing was
    // dispatched yet.
    EXPECT_EQ(editor_text(editor()), "");
    for (const Step& step : trace->steps()) EXPECT_NE(step.kind, TRACE_DISPATCHED);

    run_until_idle();
    EXPECT_EQ(editor_text(editor()), ENTRY_101);
    EXPECT_EQ(posted_count(WN_LOAD_ENTRY), 1u);
}

TEST_F(ZORMainTest, FindsTheFileInCurrentDirectoryThenDpathInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> holders;  // folders (under the scratch folder) with a file
        const char* dpath;                 // relative folders, ':' separated
        const char* shown_from;            // whose text the viewport shows
    };
    const std::vector<Case> cases = {
        {"current directory before DPATH", {"work", "one"}, "one", "work"},
        {"first listed folder first", {"one", "two"}, "two:one", "two"},
        {"folders without the file skipped", {"two"}, "one::two", "two"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        for (const std::string& holder : c.holders)
            scratch.write(holder, "ERROR.TXT", "K from " + holder + "\n---------\n");
        std::string dpath;
        for (std::string rest = c.dpath;;) {
            const auto colon = rest.find(':');
            const std::string folder = rest.substr(0, colon);
            if (!folder.empty()) dpath += scratch.path() + "/" + folder;
            if (colon == std::string::npos) break;
            dpath += ":";
            rest = rest.substr(colon + 1);
        }
        ScopedEnvironment environment;
        environment.set("DPATH", dpath);
        const ScopedCurrentDirectory current(scratch.folder("work"));

        ViewportInfo info = make_viewport(viewer);
        ASSERT_EQ(module.zor_main(&info, "K"), 0u);
        run_until_idle();
        EXPECT_EQ(editor_text(only_child(only_child(info.frame))),
                  std::string("K from ") + c.shown_from + "\n");
        send_message(info.frame, WN_CLOSE, 0, 0);
    }
}

TEST_F(ZORMainTest, KeyOfFifteenBytesIsKeptWholeAndLongerIsRefused) {
    files.reset();
    ErrorFileSetup setup(KEY_LENGTH_FILE);
    ASSERT_EQ(module.zor_main(&viewport, "ABCDEFGHIJKLMNO"), 0u);
    run_until_idle();
    EXPECT_EQ(editor_text(editor()), "ABCDEFGHIJKLMNO fifteen\n");

    // Sixteen bytes: refused, not cut to the fifteen that would find an entry.
    trace->clear();
    ViewportInfo second = make_viewport(viewer);
    EXPECT_EQ(module.zor_main(&second, "ABCDEFGHIJKLMNOP"), ZOR_STATUS_KEY_TOO_LONG);
    const ViewportInfo untouched = make_viewport(viewer);
    EXPECT_EQ(std::memcmp(&second, &untouched, sizeof second), 0);
    EXPECT_TRUE(trace->events.empty()) << ::testing::PrintToString(trace->steps());
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(help_viewer_query_comm_window(viewer), viewport.frame);
}

TEST_F(ZORMainTest, RefusesNullArgumentsBeforeAnythingElse) {
    struct Case {
        const char* name;
        bool with_viewport;
        const char* key;
    };
    const std::vector<Case> cases = {
        {"no viewport", false, "101"},
        {"no key", true, nullptr},
        {"neither", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewportInfo info = make_viewport(viewer);
        EXPECT_EQ(module.zor_main(c.with_viewport ? &info : nullptr, c.key),
                  ZOR_STATUS_NULL_ARGUMENT);
        const ViewportInfo untouched = make_viewport(viewer);
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0);
    }
    EXPECT_TRUE(trace->events.empty()) << ::testing::PrintToString(trace->steps());
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_EQ(query_first_child(viewer), WINDOW_NONE);
}

TEST_F(ZORMainTest, SearchFailureAnswersItsStatusAndDoesNothingElse) {
    struct Case {
        const char* name;
        std::uint32_t status;
        std::function<void(ScopedEnvironment&, const ScratchFolder&)> arrange;
    };
    const std::vector<Case> cases = {
        {"no DPATH", SEARCH_PATH_NO_VARIABLE,
         [](ScopedEnvironment& env, const ScratchFolder&) { env.unset("DPATH"); }},
        {"no ERROR.TXT in the listed folders", SEARCH_PATH_NOT_FOUND,
         [](ScopedEnvironment& env, const ScratchFolder& scratch) {
             env.set("DPATH", scratch.folder("empty") + ":" + scratch.folder("other"));
         }},
        {"a path too long for 128 bytes", SEARCH_PATH_BUFFER_TOO_SMALL,
         [](ScopedEnvironment& env, const ScratchFolder& scratch) {
             const std::string deep = std::string(130 - scratch.path().size(), 'd');
             scratch.write(deep, "ERROR.TXT", EXAMPLE_FILE);
             env.set("DPATH", scratch.path() + "/" + deep);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        ScopedEnvironment environment;
        c.arrange(environment, scratch);
        const ScopedCurrentDirectory current(scratch.folder("work"));
        trace->clear();

        ViewportInfo info = make_viewport(viewer);
        EXPECT_EQ(module.zor_main(&info, "101"), c.status);
        const ViewportInfo untouched = make_viewport(viewer);
        EXPECT_EQ(std::memcmp(&info, &untouched, sizeof info), 0) << "the record was written";
        EXPECT_TRUE(trace->events.empty()) << ::testing::PrintToString(trace->steps());
        EXPECT_EQ(query_first_child(viewer), WINDOW_NONE);
        EXPECT_EQ(query_tone_count(), 0u);
    }
    EXPECT_TRUE(presenter->boxes.empty());
}

// One failure of the set-up after the registration, what arranges it, and
// the one message box it shows.
struct SetupFailure {
    const char* name;
    const char* text;
    bool frame_left;  // the frame exists afterwards (and is in the record)
    bool scripted;    // the help viewer answers HV_QUERY with another window
    std::uint32_t fault;
};

void PrintTo(const SetupFailure& c, std::ostream* out) { *out << c.name; }

class ZORMainFailureTest : public ZORMainTest,
                           public ::testing::WithParamInterface<SetupFailure> {};

TEST_P(ZORMainFailureTest, ShowsOneBoxAndAnswersOne) {
    const SetupFailure& c = GetParam();
    if (c.scripted) {
        viewer = ScriptedHelpViewer::create();
        viewport = make_viewport(viewer);
        ScriptedHelpViewer::instance().previous = 0x00C0FFEE;
        ScriptedHelpViewer::instance().answer_frame = false;
        ScriptedHelpViewer::instance().current = viewer;  // not the frame
    }
    if (c.fault != 0) platform_fail_next(c.fault);
    trace->clear();

    EXPECT_EQ(module.zor_main(&viewport, "101"), ZOR_STATUS_FAILED);
    EXPECT_EQ(presenter->boxes, std::vector<ShownBox>{expected_box(c.text)});
    EXPECT_EQ(query_tone_count(), 0u);
    EXPECT_EQ(posted_count(WN_LOAD_ENTRY), 0u);

    if (c.frame_left) {
        ASSERT_TRUE(is_window(viewport.frame)) << "the frame must be left, not destroyed";
        expect_untouched_but_frame(viewport, viewer);
        EXPECT_EQ(query_reserved_word(client(), 4), 0u) << "the predecessor was stored";
        run_until_idle();
        EXPECT_EQ(editor_text(editor()), "") << "no load without a join";
    } else {
        const ViewportInfo untouched = make_viewport(viewer);
        EXPECT_EQ(std::memcmp(&viewport, &untouched, sizeof viewport), 0);
        EXPECT_EQ(query_first_child(viewer), WINDOW_NONE) << "a window was left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachFailure, ZORMainFailureTest,
    ::testing::Values(SetupFailure{"edit control not created", "Can not create window", false,
                                   false, FAULT_CHILD_WINDOW_CREATION},
                      SetupFailure{"help viewer names another window",
                                   "Can not set object communication window", true, true, 0},
                      SetupFailure{"predecessor not stored",
                                   "Can not save handle into reserved memory", true, false,
                                   FAULT_RESERVED_WORD_STORE}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST_F(ZORMainTest, RegistersTheClassOnceAlsoAfterAFailedCall) {
    // The first call registers, then fails at the edit control.
    platform_fail_next(FAULT_CHILD_WINDOW_CREATION);
    ASSERT_EQ(module.zor_main(&viewport, "101"), ZOR_STATUS_FAILED);

    // A registration now would fail and end the process: the calls live on.
    platform_fail_next(FAULT_CLASS_REGISTRATION);
    ViewportInfo second = make_viewport(viewer);
    ASSERT_EQ(module.zor_main(&second, "100"), 0u);
    run_until_idle();
    EXPECT_EQ(editor_text(only_child(only_child(second.frame))), ENTRY_100);
}

TEST_F(ZORMainTest, SearchFailureRegistersNothing) {
    {
        ScopedEnvironment environment;
        environment.unset("DPATH");
        ASSERT_EQ(module.zor_main(&viewport, "101"), SEARCH_PATH_NO_VARIABLE);
    }
    // The class is still unknown to the window system.
    EXPECT_EQ(create_child_window(WINDOW_DESKTOP, "CLASS_ZOR", nullptr, 0, 0, 0, 1, 1, 0,
                                  WINDOW_TOP, 1, nullptr, nullptr),
              WINDOW_NONE);
}

using ZORMainDeathTest = ZORMainTest;

TEST_F(ZORMainDeathTest, RegistrationFailureSoundsToneAndEndsProcessWithOne) {
    EXPECT_EXIT(
        {
            install_reporting_presenter();
            platform_fail_next(FAULT_CLASS_REGISTRATION);
            module.zor_main(&viewport, "101");
            std::fprintf(stderr, "ZORMain returned\n");
            std::_Exit(42);
        },
        ::testing::ExitedWithCode(1), "tone 60 100");
}

TEST_F(ZORMainTest, RegistrationFailureRunsTheHostsExitHandlersAndShowsNoBox) {
    const ChildRun run = run_in_child([&] {
        install_reporting_presenter();
        std::atexit([] { std::fputs("host exit handler\n", stderr); });
        platform_fail_next(FAULT_CLASS_REGISTRATION);
        module.zor_main(&viewport, "101");
    });
    EXPECT_EQ(run.status, ZOR_EXIT_REGISTRATION_FAILED);
    EXPECT_EQ(run.err, "tone 60 100\nhost exit handler\n");
    EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace viewport_test
