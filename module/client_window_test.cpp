// The viewer client window: both dispatch levels, the edit control's size
// and focus, the load into the edit control, its failure paths, the close,
// and the client's own painting. Links the module's object files to look
// into ModuleState.
#include "viewer/zor_win_proc.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module/zor_main.h"
#include "platform/test_controls.h"
#include "state/module_interface.h"
#include "state/module_state.h"
#include "test_support/default_processing_recorder.h"
#include "test_support/module_state_reset.h"
#include "test_support/viewport_fixture.h"

// Rectangles are compared and printed whole (found by argument lookup).
inline void PrintTo(const WindowRectangle& r, std::ostream* out) {
    *out << "{" << r.left << ", " << r.bottom << ", " << r.right << ", " << r.top << "}";
}
inline bool operator==(const WindowRectangle& a, const WindowRectangle& b) {
    return a.left == b.left && a.bottom == b.bottom && a.right == b.right && a.top == b.top;
}

namespace viewport_test {
namespace {

class ClientWindowTest : public ::testing::Test {
public:
    void SetUp() override { fresh(); }
    void TearDown() override { forget(); }

    // A window system and a module state as in a new process.
    void fresh() {
        forget();
        platform_reset();
        reset_module_state();
        presenter.emplace();
        trace.emplace();
        calls.clear();
        default_calls = &calls;
        viewer = make_help_viewer();
        ASSERT_NE(viewer, WINDOW_NONE);
    }
    void forget() {
        default_calls = nullptr;
        trace.reset();
        presenter.reset();
        platform_reset();
        reset_module_state();
    }

    // Sets up a viewport for `key`; with `load` runs the loop so that the
    // entry is loaded, else drops the load request from the queue.
    void open(const char* key, bool load = true) {
        viewport = make_viewport(viewer);
        ASSERT_EQ(ZORMain(&viewport, key), 0u);
        frame = viewport.frame;
        client = only_child(frame);
        editor = only_child(client);
        ASSERT_EQ(client, module_state.clientWindow);
        ASSERT_EQ(editor, module_state.editorWindow);
        if (load) {
            run_until_idle();
        } else {
            QueuedMessage dropped;
            while (take_message(&dropped) != 0) {
            }
        }
        trace->clear();
        calls.clear();
    }

    WindowRectangle editor_position() const {
        WindowRectangle r = {-1, -1, -1, -1};
        query_window_position(editor, &r);
        return r;
    }

    // The help viewer places and shows the viewport; everything that needs
    // it is painted.
    void show(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
        set_window_size(frame, WINDOW_TOP, x, y, width, height,
                        WINDOW_POS_SIZE | WINDOW_POS_MOVE | WINDOW_POS_SHOW);
        update_windows();
    }

    // Fills the cells under the viewport with `colour` through a presentation
    // space of the frame, as other drawing would leave them.
    void cover_viewport(std::int32_t colour) const {
        WindowRectangle area = {};
        const PresentationSpace space = begin_paint(frame, 0, &area);
        fill_rectangle(space, &area, colour);
        end_paint(space);
    }

    // The background colours of the surface cells under `window`, its top
    // row first (surface rows count from the top, window coordinates from
    // the bottom); 999 for a cell off the surface.
    static std::vector<std::vector<std::int32_t>> backgrounds_under(WindowHandle window) {
        std::int64_t left = 0;
        std::int64_t bottom = 0;
        for (WindowHandle w = window; w != WINDOW_NONE && w != WINDOW_DESKTOP;
             w = query_parent_window(w, WINDOW_RELATION_PARENT)) {
            WindowRectangle place = {};
            query_window_position(w, &place);
            left += place.left;
            bottom += place.bottom;
        }
        WindowRectangle area = {};
        query_window_rectangle(window, &area);
        std::uint32_t columns = 0;
        std::uint32_t rows = 0;
        const SurfaceCell* cells = query_surface(&columns, &rows);
        std::vector<std::vector<std::int32_t>> found;
        for (std::int32_t y = area.top - 1; y >= 0; --y) {
            std::vector<std::int32_t>& row = found.emplace_back();
            for (std::int32_t x = 0; x < area.right; ++x) {
                const std::int64_t column = left + x;
                const std::int64_t line = std::int64_t{rows} - 1 - (bottom + y);
                const bool inside =
                    cells != nullptr && column >= 0 && column < columns && line >= 0 && line < rows;
                row.push_back(inside ? cells[line * columns + column].background : 999);
            }
        }
        return found;
    }

    std::vector<Step> posted_to_client() const {
        std::vector<Step> found;
        for (const Step& step : trace->steps_to({client}))
            if (step.kind == TRACE_POSTED) found.push_back(step);
        return found;
    }

    ErrorFileSetup files;
    std::optional<RecordingPresenter> presenter;
    std::optional<TraceRecorder> trace;
    std::vector<DefaultCall> calls;
    WindowHandle viewer = 0;
    ViewportInfo viewport = {};
    WindowHandle frame = 0;
    WindowHandle client = 0;
    WindowHandle editor = 0;
};

// ---- Dispatch ----

struct HandledCase {
    const char* name;
    std::uint32_t message;  // with bits above the low 16 set
    MessageParam param1;
    MessageParam param2;
    std::function<void(ClientWindowTest&)> check;
    // Runs before the message, where the check needs the world set up.
    std::function<void(ClientWindowTest&)> arrange = nullptr;
};

// `height` rows of `width` cells of `colour`.
std::vector<std::vector<std::int32_t>> filled(std::int32_t width, std::int32_t height,
                                              std::int32_t colour) {
    return std::vector<std::vector<std::int32_t>>(
        static_cast<std::size_t>(height),
        std::vector<std::int32_t>(static_cast<std::size_t>(width), colour));
}

void PrintTo(const HandledCase& c, std::ostream* out) { *out << c.name; }

class HandledMessageTest : public ClientWindowTest,
                           public ::testing::WithParamInterface<HandledCase> {};

TEST_P(HandledMessageTest, DispatchedByLowSixteenBitsAndAnswersZero) {
    const HandledCase& c = GetParam();
    open("100", false);
    if (c.arrange) {
        c.arrange(*this);
        trace->clear();
        calls.clear();
    }
    EXPECT_EQ(ZORWinProc(client, c.message, c.param1, c.param2), 0u);
    for (const DefaultCall& call : calls)
        EXPECT_NE(call.message, c.message & 0xFFFF)
            << "a handled message reached default processing";
    c.check(*this);
}

INSTANTIATE_TEST_SUITE_P(
    BothLevels, HandledMessageTest,
    ::testing::Values(
        HandledCase{"Size", 0x00010000u | WN_SIZE, 0, (300u << 16) | 400u,
                    [](ClientWindowTest& t) {
                        EXPECT_EQ(t.editor_position(), (WindowRectangle{0, 0, 400, 300}));
                    }},
        HandledCase{"SetFocus", 0x80000000u | WN_SETFOCUS, 1, 0,
                    [](ClientWindowTest& t) {
                        run_until_idle();
                        EXPECT_EQ(query_focus(), t.editor);
                    }},
        HandledCase{"FocusEditor", 0x00FF0000u | WN_FOCUS_EDITOR, 0, 0,
                    [](ClientWindowTest& t) { EXPECT_EQ(query_focus(), t.editor); }},
        HandledCase{"LoadEntry", 0xFFFF0000u | WN_LOAD_ENTRY, 0, 0,
                    [](ClientWindowTest& t) { EXPECT_EQ(editor_text(t.editor), ENTRY_100); }},
        HandledCase{
            "UpdateChain", 0x00010000u | HV_UPDATE_OBJECT_COMM_CHAIN, 0x4242, 0,
            [](ClientWindowTest& t) { EXPECT_EQ(query_reserved_word(t.client, 4), 0x4242u); }},
        HandledCase{"Destroy", 0x00020000u | WN_DESTROY, 0, 0,
                    [](ClientWindowTest& t) {
                        const std::vector<Step> asked = t.trace->steps_to({t.client});
                        ASSERT_FALSE(asked.empty());
                        EXPECT_EQ(asked.front(), sent(t.client, HV_QUERY, 0x00080000, 0));
                    }},
        HandledCase{"Close", 0xABCD0000u | WN_CLOSE, 0, 0,
                    [](ClientWindowTest& t) { EXPECT_FALSE(is_window(t.frame)); }},
        // Shown at 2, 2 with 20 by 4 cells, then drawn over in black: only
        // the client's own painting brings the background back.
        HandledCase{"Paint", 0x12340000u | WN_PAINT, 0, 0,
                    [](ClientWindowTest& t) {
                        EXPECT_EQ(ClientWindowTest::backgrounds_under(t.client),
                                  filled(20, 4, COLOR_WINDOW_BACKGROUND));
                    },
                    [](ClientWindowTest& t) {
                        t.show(2, 2, 20, 4);
                        t.cover_viewport(COLOR_BLACK);
                        ASSERT_EQ(ClientWindowTest::backgrounds_under(t.client),
                                  filled(20, 4, COLOR_BLACK));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientWindowTest, OtherMessagesReachDefaultProcessingCutToSixteenBits) {
    open("100");
    struct Case {
        std::uint32_t message;
        MessageParam param1;
        MessageParam param2;
    };
    const std::vector<Case> cases = {
        {0xBEEF0123u, 5, 6},
        {0x00010000u | WN_KEY, VIRTUAL_KEY_DOWN, 0},
        // Default processing passes HV_QUERY up to the help viewer, whose
        // answer (the frame) must come back unchanged.
        {0x7FFF0000u | HV_QUERY, 0x00080000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(message_name(c.message));
        calls.clear();
        const MessageResult answer = ZORWinProc(client, c.message, c.param1, c.param2);
        const std::vector<DefaultCall> seen = default_calls_for(client);
        ASSERT_EQ(seen.size(), 1u) << ::testing::PrintToString(calls);
        EXPECT_EQ(seen[0].message, c.message & 0xFFFF);
        EXPECT_EQ(seen[0].param1, c.param1);
        EXPECT_EQ(seen[0].param2, c.param2);
        EXPECT_EQ(answer, seen[0].result);
    }
    EXPECT_EQ(ZORWinProc(client, 0x7FFF0000u | HV_QUERY, 0x00080000, 0), MessageResult{frame});
}

// ---- Size and focus ----

TEST_F(ClientWindowTest, SizeOf400By300MakesTheEditor400By300InPlace) {
    open("101");
    send_message(client, WN_SIZE, 0, (300u << 16) | 400u);
    EXPECT_EQ(editor_position(), (WindowRectangle{0, 0, 400, 300}));

    // The way a help viewer sizes the viewport: the frame keeps its client
    // covering it, and the client's WN_SIZE takes the edit control along.
    set_window_size(frame, WINDOW_TOP, 0, 0, 50, 12, WINDOW_POS_SIZE);
    EXPECT_EQ(editor_position(), (WindowRectangle{0, 0, 50, 12}));
    EXPECT_EQ(editor_text(editor), ENTRY_101);
}

TEST_F(ClientWindowTest, SizeKeepsTheEditorsPlaceAndReadsBothHalvesUnsigned) {
    open("101", false);
    struct Case {
        MessageParam size;
        std::int32_t width;
        std::int32_t height;
    };
    const std::vector<Case> cases = {
        {(300u << 16) | 400u, 400, 300},
        {0x00018001u, 0x8001, 1},
        {0x80000002u, 2, 0x8000},
        {0xFFFFFFFFu, 0xFFFF, 0xFFFF},
        // Bits above the low 32 are no part of the size.
        {static_cast<MessageParam>(0xABCD123400050006ull), 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "param2 0x" << std::hex << c.size);
        // Away from the client's corner, and a size that no row asks for.
        set_window_size(editor, WINDOW_TOP, 5, 3, 1, 1, WINDOW_POS_MOVE | WINDOW_POS_SIZE);
        trace->clear();

        EXPECT_EQ(send_message(client, WN_SIZE, 0, c.size), 0u);

        EXPECT_EQ(editor_position(), (WindowRectangle{5, 3, 5 + c.width, 3 + c.height}));
        // The new size reached the edit control whole.
        const std::vector<Step> expected = {
            sent(editor, WN_SIZE, 0x00010001u,
                 (static_cast<MessageParam>(c.height) << 16) | static_cast<MessageParam>(c.width)),
        };
        EXPECT_EQ(trace->steps_to({editor}), expected);
    }
}

TEST_F(ClientWindowTest, SizeBeforeTheLoadResizesTheEmptyEditor) {
    viewport = make_viewport(viewer);
    ASSERT_EQ(ZORMain(&viewport, "101"), 0u);
    client = only_child(viewport.frame);
    editor = only_child(client);
    send_message(client, WN_SIZE, 0, (10u << 16) | 40u);
    EXPECT_EQ(editor_position(), (WindowRectangle{0, 0, 40, 10}));
    EXPECT_EQ(editor_text(editor), "");

    run_until_idle();
    EXPECT_EQ(editor_text(editor), ENTRY_101);
    EXPECT_EQ(editor_position(), (WindowRectangle{0, 0, 40, 10}));
}

TEST_F(ClientWindowTest, SetFocusLooksAtTheLowSixteenBitsOfParam1Only) {
    open("101");
    struct Case {
        MessageParam param1;
        MessageParam param2;
        bool posts;
    };
    const std::vector<Case> cases = {
        {1, 0, true},  {0x0000FFFF, 0xFFFFFFFF, true}, {0x00018000, 0, true},
        {0, 1, false}, {0x00010000, 0, false},         {0xFFFF0000, 0x1234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "param1 0x" << std::hex << c.param1 << ", param2 0x" << c.param2);
        set_focus(WINDOW_DESKTOP, WINDOW_NONE);
        trace->clear();
        EXPECT_EQ(send_message(client, WN_SETFOCUS, c.param1, c.param2), 0u);
        const std::vector<Step> expected =
            c.posts ? std::vector<Step>{posted(client, WN_FOCUS_EDITOR, 0, 0)}
                    : std::vector<Step>{};
        EXPECT_EQ(posted_to_client(), expected);
        EXPECT_EQ(query_focus(), WINDOW_NONE) << "the focus moves only when the post is taken";
        run_until_idle();
        EXPECT_EQ(query_focus(), c.posts ? editor : WINDOW_NONE);
    }
}

// ---- The load ----

TEST_F(ClientWindowTest, LoadImportsExactlyTheEntryTextOnceAndClearsChanged) {
    open("101", false);
    send_message(client, WN_LOAD_ENTRY, 0, 0);

    ASSERT_EQ(module_state.textLength, 85);
    EXPECT_EQ(std::string(module_state.textBuffer, 85), ENTRY_101);
    EXPECT_EQ(editor_text(editor), ENTRY_101);
    EXPECT_EQ(edit_query_changed(editor), 0u);
    EXPECT_TRUE(module_state.errorFile.is_open()) << "the stream stays open after the load";

    const std::vector<Step> expected = {
        sent(editor, ED_SET_TRANSFER_BUFFER,
             reinterpret_cast<MessageParam>(module_state.textBuffer), 85),
        sent(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&module_state.insertionPoint), 85),
        sent(editor, ED_SET_CHANGED, 0, 0),
    };
    EXPECT_EQ(trace->steps_to({editor}), expected);
}

TEST_F(ClientWindowTest, KeyNotFoundSendsNothingToTheEditor) {
    open("102", false);
    EXPECT_EQ(send_message(client, WN_LOAD_ENTRY, 0, 0), 0u);
    EXPECT_EQ(trace->steps_to({editor}), std::vector<Step>{});
    EXPECT_EQ(editor_text(editor), "");
    EXPECT_EQ(module_state.textLength, 0);
    EXPECT_TRUE(presenter->boxes.empty());
    EXPECT_TRUE(module_state.errorFile.is_open());
}

TEST_F(ClientWindowTest, LoadClosesAStreamStillOpenBeforeOpeningAnother) {
    open("101");
    const std::vector<int> first = descriptors_naming(files.file);
    ASSERT_EQ(first.size(), 1u);
    send_message(client, WN_LOAD_ENTRY, 0, 0);
    EXPECT_EQ(descriptors_naming(files.file).size(), 1u) << "the earlier stream leaked";
}

struct OpenFailure {
    const char* name;
    std::function<void(const ErrorFileSetup&, int& held)> arrange;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.name; }

class OpenFailureTest : public ClientWindowTest,
                        public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailureTest, WritesTheTextAndEndsTheProcessWithOne) {
    open("101", false);
    int held = -1;
    GetParam().arrange(files, held);
    const ChildRun run = run_in_child([&] {
        std::atexit([] { std::fputs("host exit handler\n", stderr); });
        // A message box and anything sent to the edit control would show
        // on standard error.
        install_reporting_presenter();
        set_trace_hook(
            [](void* context, const TraceEvent* event) {
                if (event->phase == TRACE_BEGIN &&
                    event->window == *static_cast<WindowHandle*>(context))
                    std::fprintf(stderr, "to the editor: %s\n",
                                 message_name(event->message).c_str());
            },
            &editor);
        send_message(client, WN_LOAD_ENTRY, 0, 0);
    });
    if (held >= 0) close(held);
    EXPECT_EQ(run.out, "Error opening input file\nExiting");
    EXPECT_EQ(run.status, ZOR_EXIT_OPEN_FAILED);
    EXPECT_EQ(run.err, "host exit handler\n") << "no box, nothing to the editor, handlers ran";
}

INSTANTIATE_TEST_SUITE_P(EachCause, OpenFailureTest,
                         ::testing::Values(OpenFailure{"FileRemovedAfterTheSearch",
                                                       [](const ErrorFileSetup& setup, int&) {
                                                           ASSERT_EQ(unlink(setup.file.c_str()), 0);
                                                       }},
                                           OpenFailure{"FileLockedByAWriter",
                                                       [](const ErrorFileSetup& setup, int& held) {
                                                           held = open(setup.file.c_str(),
                                                                       O_RDWR | O_CLOEXEC);
                                                           ASSERT_GE(held, 0);
                                                           struct flock lock = {};
                                                           lock.l_type = F_WRLCK;
                                                           lock.l_whence = SEEK_SET;
                                                           ASSERT_EQ(
                                                               fcntl(held, F_OFD_SETLK, &lock), 0);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The close ----

struct CloseCase {
    const char* name;
    bool loaded;         // the entry was loaded before the close
    bool through_frame;  // WN_CLOSE sent to the frame, which hands it on
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class CloseTest : public ClientWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, DestroysTheWindowsThenClosesTheStream) {
    const CloseCase& c = GetParam();
    open("101", c.loaded);
    ASSERT_EQ(module_state.errorFile.is_open(), c.loaded);

    bool leave_saw_open_stream = false;
    int leave_updates = 0;
    trace->on_event = [&](const TraceEvent& event) {
        if (event.phase == TRACE_BEGIN && event.message == HV_UPDATE_OBJECT_COMM_CHAIN) {
            ++leave_updates;
            leave_saw_open_stream = module_state.errorFile.is_open();
        }
    };
    const MessageResult answer = send_message(c.through_frame ? frame : client, WN_CLOSE, 0, 0);

    EXPECT_EQ(answer, 0u);
    EXPECT_FALSE(is_window(frame));
    EXPECT_FALSE(is_window(client));
    EXPECT_FALSE(is_window(editor));
    EXPECT_FALSE(module_state.errorFile.is_open());
    EXPECT_GE(leave_updates, 1) << "the leave did not run";
    EXPECT_EQ(leave_saw_open_stream, c.loaded) << "the stream was closed before the leave";
    for (const DefaultCall& call : calls) EXPECT_NE(call.message, WN_CLOSE);
    EXPECT_EQ(descriptors_naming(files.file), std::vector<int>{});

    // Nothing is left to load: a load request still queued finds no window.
    run_until_idle();
    EXPECT_FALSE(module_state.errorFile.is_open());
}

INSTANTIATE_TEST_SUITE_P(BeforeAndAfterTheLoad, CloseTest,
                         ::testing::Values(CloseCase{"BeforeTheLoad", false, false},
                                           CloseCase{"AfterTheLoad", true, false},
                                           CloseCase{"AfterTheLoadThroughTheFrame", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientWindowTest, CloseWithTheStreamClosedAlreadyClosesNothing) {
    open("101");
    module_state.errorFile.close();
    EXPECT_EQ(send_message(client, WN_CLOSE, 0, 0), 0u);
    EXPECT_FALSE(is_window(frame));
    EXPECT_FALSE(module_state.errorFile.is_open());
}

TEST_F(ClientWindowTest, FrameDestroyedByTheHelpViewerLeavesTheChainAndTheStreamOpen) {
    open("101");
    destroy_window(frame);
    EXPECT_FALSE(is_window(client));
    EXPECT_EQ(help_viewer_query_comm_window(viewer), WINDOW_NONE);
    EXPECT_TRUE(module_state.errorFile.is_open());
}

// ---- Creation and painting ----

TEST_F(ClientWindowTest, EditorIsCreatedCoveringTheClientWithItsColoursAndNoUndo) {
    open("101", false);
    EXPECT_EQ(query_window_id(editor), 1002u);
    EXPECT_EQ(query_window_style(editor), 0x8000001Cu);
    EXPECT_EQ(query_parent_window(editor, WINDOW_RELATION_PARENT), client);
    EXPECT_EQ(query_parent_window(editor, WINDOW_RELATION_OWNER), client);
    WindowRectangle area = {};
    query_window_rectangle(client, &area);
    EXPECT_EQ(editor_position(), area);
    int32_t text_colour = 0;
    int32_t back_colour = 0;
    edit_query_colors(editor, &text_colour, &back_colour);
    EXPECT_EQ(text_colour, -1);
    EXPECT_EQ(back_colour, -2);
    EXPECT_EQ(edit_query_undo_reset(editor), 1u);
}

TEST_F(ClientWindowTest, EditorTakesTheSizeOfItsWindowAtTheCreation) {
    open("101", false);  // the client's class is registered
    struct Case {
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
        std::int32_t height;
    };
    for (const Case& c : {Case{3, 2, 30, 7}, Case{0, 0, 1, 1}, Case{5, 9, 7, 64}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " by " << c.height << " at " << c.x << ", " << c.y);
        const WindowHandle window =
            create_child_window(WINDOW_DESKTOP, "CLASS_ZOR", nullptr, 0, c.x, c.y, c.width,
                                c.height, WINDOW_NONE, WINDOW_TOP, 9, nullptr, nullptr);
        ASSERT_NE(window, WINDOW_NONE);
        const WindowHandle made = module_state.editorWindow;
        ASSERT_EQ(only_child(window), made);
        WindowRectangle place = {-1, -1, -1, -1};
        query_window_position(made, &place);
        EXPECT_EQ(place, (WindowRectangle{0, 0, c.width, c.height}));
    }

    // The viewport's own client, sized by its frame, created again.
    set_window_size(frame, WINDOW_TOP, 0, 0, 12, 5, WINDOW_POS_SIZE);
    EXPECT_EQ(ZORWinProc(client, 0x00010000u | WN_CREATE, 0, 0), 0u);
    ASSERT_NE(module_state.editorWindow, editor);
    WindowRectangle place = {-1, -1, -1, -1};
    query_window_position(module_state.editorWindow, &place);
    EXPECT_EQ(place, (WindowRectangle{0, 0, 12, 5}));
    EXPECT_EQ(query_parent_window(module_state.editorWindow, WINDOW_RELATION_PARENT), client);
}

TEST_F(ClientWindowTest, EditorNotCreatedMakesCreationFailWithoutItsMessages) {
    // The class of each window as its WN_CREATE begins, and the answer.
    std::map<std::uint64_t, std::string> created_class;
    trace->on_event = [&](const TraceEvent& event) {
        if (event.phase == TRACE_BEGIN && event.message == WN_CREATE) {
            const char* name = query_window_class(event.window);
            const auto value = reinterpret_cast<std::uintptr_t>(name);
            const bool system = value >= 0xFFFF0000u && value <= 0xFFFFFFFFu;
            created_class[event.sequence] = system || name == nullptr ? "system" : name;
        }
    };
    platform_fail_next(FAULT_CHILD_WINDOW_CREATION);
    viewport = make_viewport(viewer);
    EXPECT_EQ(ZORMain(&viewport, "101"), ZOR_STATUS_FAILED);
    EXPECT_EQ(module_state.editorWindow, WINDOW_NONE);

    int client_creations = 0;
    for (const TraceEvent& event : trace->events) {
        EXPECT_NE(event.message, ED_SET_TEXT_COLOR);
        EXPECT_NE(event.message, ED_SET_BACK_COLOR);
        EXPECT_NE(event.message, ED_RESET_UNDO);
        if (event.phase == TRACE_END && event.message == WN_CREATE &&
            created_class[event.sequence] == "CLASS_ZOR") {
            ++client_creations;
            EXPECT_EQ(event.result, 1u) << "the client's WN_CREATE must answer 1";
        }
    }
    EXPECT_EQ(client_creations, 1) << ::testing::PrintToString(created_class);
}

TEST_F(ClientWindowTest, PaintFillsTheClientWithTheWindowBackground) {
    open("101");
    // The frame placed and shown by the help viewer; the edit control made
    // narrower than the client so that the client's own drawing shows.
    show(2, 2, 20, 4);
    set_window_size(editor, WINDOW_TOP, 0, 0, 10, 4, WINDOW_POS_SIZE);
    update_windows();
    // Drawn over in black, and the frame is not painted again: only the
    // client's painting brings the background back.
    cover_viewport(COLOR_BLACK);
    invalidate_window(client);
    update_windows();

    // The client first, then the edit control over its left half.
    std::vector<std::vector<std::int32_t>> expected = filled(20, 4, COLOR_WINDOW_BACKGROUND);
    for (std::vector<std::int32_t>& row : expected)
        std::fill(row.begin(), row.begin() + 10, COLOR_WHITE);
    EXPECT_EQ(backgrounds_under(client), expected);
}

}  // namespace
}  // namespace viewport_test
