// What ZORMain leaves in ModuleState on success, on each failure and on
// its refusals, and the arguments it gives the window system where the
// window system shows nothing of them. Links the module's object files to
// look into the record and to see those calls.
#include "module/zor_main.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/control_program.h"
#include "platform/test_controls.h"
#include "state/module_interface.h"
#include "state/module_state.h"
#include "test_support/module_state_reset.h"
#include "test_support/platform_call_recorder.h"
#include "test_support/scripted_help_viewer.h"
#include "test_support/viewport_fixture.h"
#include "viewer/zor_win_proc.h"

namespace viewport_test {
namespace {

// The fields of ModuleState that a test compares, as values.
struct Fields {
    std::string entryKey;
    std::string errorFilePath;
    int classRegistered = 0;
    WindowHandle clientWindow = 0;
    WindowHandle editorWindow = 0;
    WindowHandle previousCommWindow = 0;
    WindowHandle currentCommWindow = 0;
    std::string text;
    bool operator==(const Fields&) const = default;
};

void PrintTo(const Fields& f, std::ostream* out) {
    *out << "{key \"" << f.entryKey << "\", path \"" << f.errorFilePath << "\", registered "
         << f.classRegistered << std::hex << ", client 0x" << f.clientWindow << ", editor 0x"
         << f.editorWindow << ", previous 0x" << f.previousCommWindow << ", current 0x"
         << f.currentCommWindow << std::dec << ", " << f.text.size() << " bytes of text}";
}

Fields fields() {
    const ModuleState& s = module_state;
    return {s.entryKey,          s.errorFilePath,
            s.classRegistered,   s.clientWindow,
            s.editorWindow,      s.previousCommWindow,
            s.currentCommWindow, std::string(s.textBuffer, static_cast<std::size_t>(s.textLength))};
}

class ZORMainStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_reset();
        reset_module_state();
        presenter.emplace();
        viewer = ScriptedHelpViewer::create();
        ASSERT_NE(viewer, WINDOW_NONE);
    }
    void TearDown() override {
        presenter.reset();
        platform_reset();
        reset_module_state();
    }

    ErrorFileSetup files;
    std::optional<RecordingPresenter> presenter;
    WindowHandle viewer = 0;
};

TEST_F(ZORMainStateTest, SuccessNamesTheNewViewportInEveryField) {
    ScriptedHelpViewer::instance().previous = 0x00C0FFEE;
    ViewportInfo viewport = make_viewport(viewer);
    ASSERT_EQ(ZORMain(&viewport, "101"), 0u);
    const WindowHandle client = only_child(viewport.frame);

    const Fields expected = {"101",
                             files.scratch.path() + "/dpath/ERROR.TXT",
                             1,
                             client,
                             only_child(client),
                             0x00C0FFEE,
                             viewport.frame,
                             ""};
    EXPECT_EQ(fields(), expected);
    EXPECT_STREQ(module_state.searchResult, module_state.errorFilePath);
    EXPECT_EQ(query_reserved_word(client, 4), 0x00C0FFEEu);
}

TEST_F(ZORMainStateTest, RegistersTheClientClassAndCreatesTheFrameAsAsked) {
    PlatformCalls recorded;
    platform_calls = &recorded;
    ViewportInfo viewport = make_viewport(viewer);
    const std::uint32_t status = ZORMain(&viewport, "101");
    platform_calls = nullptr;
    ASSERT_EQ(status, 0u);

    // The anchor from the record's byte 4; size redraw and clipped children.
    EXPECT_EQ(recorded.registrations,
              (std::vector<ClassRegistration>{{0x00A1, "CLASS_ZOR", ZORWinProc, 0x20000004, 8}}));
    // No frame controls, an invisible frame, the title "ZOR", no resources.
    EXPECT_EQ(recorded.frames,
              (std::vector<FrameCreation>{{viewer, 0, 0, "CLASS_ZOR", "ZOR", 0, 0, 0}}));
    EXPECT_TRUE(recorded.boxes.empty());

    // The client's reserved memory holds two words and no more.
    const WindowHandle client = only_child(viewport.frame);
    struct Case {
        std::int32_t offset;
        bool valid;
    };
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{8, false}, Case{-4, false}}) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset);
        EXPECT_EQ(set_reserved_word(client, c.offset, 0x5EED0000u) != 0, c.valid);
        EXPECT_EQ(query_reserved_word(client, c.offset), c.valid ? 0x5EED0000u : 0u);
    }
}

TEST_F(ZORMainStateTest, ErrorReportIsABoxOfTheDesktopWithIdOne) {
    platform_fail_next(FAULT_RESERVED_WORD_STORE);
    PlatformCalls recorded;
    platform_calls = &recorded;
    ViewportInfo viewport = make_viewport(viewer);
    const std::uint32_t status = ZORMain(&viewport, "101");
    platform_calls = nullptr;
    EXPECT_EQ(status, ZOR_STATUS_FAILED);

    const char text[] = "Can not save handle into reserved memory";
    EXPECT_EQ(recorded.boxes,
              (std::vector<MessageBoxCall>{
                  {WINDOW_DESKTOP, WINDOW_DESKTOP, text, "ZOR Sample Error Message", 1, 0x4030}}));
    EXPECT_EQ(presenter->boxes, std::vector<ShownBox>{expected_box(text)});
}

TEST_F(ZORMainStateTest, EmptyKeyShowsTheFirstEntry) {
    ViewportInfo viewport = make_viewport(viewer);
    ASSERT_EQ(ZORMain(&viewport, ""), 0u);
    EXPECT_EQ(module_state.entryKey[0], '\0');
    run_until_idle();
    EXPECT_EQ(editor_text(only_child(only_child(viewport.frame))), ENTRY_100);
}

TEST_F(ZORMainStateTest, SearchFailureKeepsAllButTheKey) {
    struct Case {
        const char* name;
        bool earlier_success;  // a viewport was set up before
    };
    for (const Case& c : {Case{"first call", false}, Case{"after a viewport", true}}) {
        SCOPED_TRACE(c.name);
        reset_module_state();
        if (c.earlier_success) {
            ViewportInfo viewport = make_viewport(viewer);
            ASSERT_EQ(ZORMain(&viewport, "100"), 0u);
            run_until_idle();
        }
        Fields expected = fields();
        expected.entryKey = "7";

        ScopedEnvironment environment;
        environment.unset("DPATH");
        ViewportInfo viewport = make_viewport(viewer);
        EXPECT_EQ(ZORMain(&viewport, "7"), SEARCH_PATH_NO_VARIABLE);
        EXPECT_EQ(fields(), expected);
    }
}

TEST_F(ZORMainStateTest, RefusalsLeaveEvenTheKey) {
    ViewportInfo viewport = make_viewport(viewer);
    ASSERT_EQ(ZORMain(&viewport, "100"), 0u);
    const Fields before = fields();
    EXPECT_EQ(ZORMain(&viewport, "0123456789ABCDEF"), ZOR_STATUS_KEY_TOO_LONG);
    EXPECT_EQ(ZORMain(nullptr, "101"), ZOR_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(ZORMain(&viewport, nullptr), ZOR_STATUS_NULL_ARGUMENT);
    EXPECT_EQ(fields(), before);
}

TEST_F(ZORMainStateTest, FailuresAfterTheFrameKeepTheAnswersTheyGot) {
    ScriptedHelpViewer& help = ScriptedHelpViewer::instance();
    help.previous = 0x0000BEEF;

    // The help viewer names another window.
    help.answer_frame = false;
    help.current = 0x00001234;
    ViewportInfo viewport = make_viewport(viewer);
    EXPECT_EQ(ZORMain(&viewport, "101"), ZOR_STATUS_FAILED);
    EXPECT_EQ(module_state.previousCommWindow, 0x0000BEEFu);
    EXPECT_EQ(module_state.currentCommWindow, 0x00001234u);
    EXPECT_EQ(help.offered, std::vector<WindowHandle>{viewport.frame});

    // The store fails: the query had answered the frame.
    help.answer_frame = true;
    platform_fail_next(FAULT_RESERVED_WORD_STORE);
    ViewportInfo second = make_viewport(viewer);
    EXPECT_EQ(ZORMain(&second, "101"), ZOR_STATUS_FAILED);
    EXPECT_EQ(module_state.previousCommWindow, 0x0000BEEFu);
    EXPECT_EQ(module_state.currentCommWindow, second.frame);
    EXPECT_EQ(module_state.clientWindow, only_child(second.frame));
    EXPECT_EQ(module_state.classRegistered, 1);
}

TEST_F(ZORMainStateTest, FrameFailureKeepsTheRegistration) {
    platform_fail_next(FAULT_CHILD_WINDOW_CREATION);
    ViewportInfo viewport = make_viewport(viewer);
    EXPECT_EQ(ZORMain(&viewport, "101"), ZOR_STATUS_FAILED);
    EXPECT_EQ(module_state.classRegistered, 1);
    EXPECT_EQ(module_state.editorWindow, WINDOW_NONE);
    EXPECT_EQ(module_state.clientWindow, WINDOW_NONE);
}

}  // namespace
}  // namespace viewport_test
