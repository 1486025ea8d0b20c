// The module's life in a process, through the real loader: its definition
// record, a start that prepares nothing of its own, an end that closes the
// stream no WN_CLOSE closed, viewports one after another and one over
// another, and two processes with a state each.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/test_controls.h"
#include "state/module_interface.h"
#include "test_support/viewport_fixture.h"

namespace viewport_test {
namespace {

class ModuleLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform_reset();
        ASSERT_EQ(module.status, MODULE_LOADED) << module.reason;
        presenter.emplace();
        viewer = make_help_viewer();
        ASSERT_NE(viewer, WINDOW_NONE);
    }
    void TearDown() override {
        presenter.reset();
        platform_reset();
    }

    struct Viewport {
        ViewportInfo info = {};
        WindowHandle frame = 0;
        WindowHandle client = 0;
        WindowHandle editor = 0;
    };

    // A viewport for `key`, set up and loaded as a help viewer would do it.
    Viewport show(const char* key) {
        Viewport v;
        v.info = make_viewport(viewer);
        EXPECT_EQ(module.zor_main(&v.info, key), 0u) << key;
        v.frame = v.info.frame;
        v.client = only_child(v.frame);
        v.editor = only_child(v.client);
        set_window_size(v.frame, WINDOW_TOP, 1, 1, 60, 10,
                        WINDOW_POS_SIZE | WINDOW_POS_MOVE | WINDOW_POS_SHOW);
        run_until_idle();
        return v;
    }

    // Whether another process could take a write lock on the file now.
    bool writer_could_lock() const {
        const int fd = open(files.file.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool locked = fcntl(fd, F_OFD_SETLK, &lock) == 0;
        close(fd);
        return locked;
    }

    ErrorFileSetup files;
    LoadedModule module;
    std::optional<RecordingPresenter> presenter;
    WindowHandle viewer = 0;
};

TEST_F(ModuleLifecycleTest, DefinitionRecordNamesTheModuleAndBothExports) {
    const ModuleDefinition* definition = query_module_definition(module.handle);
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->name, "errtxt");
    EXPECT_STREQ(definition->description, "Error Text Retrieval");
    EXPECT_NE(definition->entry, nullptr);
    ASSERT_EQ(definition->export_count, 2u);

    struct Export {
        std::uint32_t ordinal;
        const char* name;
    };
    for (const Export& e : {Export{1, "ZORMain"}, Export{2, "ZORWinProc"}}) {
        SCOPED_TRACE(e.name);
        ModuleProcedure by_ordinal = nullptr;
        ModuleProcedure by_name = nullptr;
        EXPECT_EQ(query_procedure_address(module.handle, e.ordinal, nullptr, &by_ordinal),
                  MODULE_LOADED);
        EXPECT_EQ(query_procedure_address(module.handle, 0, e.name, &by_name), MODULE_LOADED);
        EXPECT_NE(by_ordinal, nullptr);
        EXPECT_EQ(by_ordinal, by_name);
    }
    // The procedure under ordinal 2 is the window procedure the class gets.
    const Viewport v = show("101");
    EXPECT_EQ(editor_text(v.editor), ENTRY_101);
    EXPECT_EQ(module.win_proc(v.client, WN_LOAD_ENTRY, 0, 0), 0u);
    EXPECT_EQ(editor_text(v.editor), ENTRY_101 + ENTRY_101) << "ordinal 2 is not ZORWinProc";
}

TEST_F(ModuleLifecycleTest, StartPreparesNothingOfTheModulesOwn) {
    // No class: a window of CLASS_ZOR cannot be made yet.
    EXPECT_EQ(create_child_window(WINDOW_DESKTOP, "CLASS_ZOR", nullptr, 0, 0, 0, 1, 1, 0,
                                  WINDOW_TOP, 1, nullptr, nullptr),
              WINDOW_NONE);
    // No file, no window (the help viewer's window is the test's).
    EXPECT_EQ(descriptors_naming(files.file), std::vector<int>{});
    EXPECT_EQ(query_first_child(viewer), WINDOW_NONE);
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ModuleLifecycleTest, EndClosesTheStreamThatNoCloseClosed) {
    const Viewport v = show("101");
    ASSERT_EQ(editor_text(v.editor), ENTRY_101);
    ASSERT_EQ(descriptors_naming(files.file).size(), 1u) << "the stream stays open after the load";
    EXPECT_FALSE(writer_could_lock()) << "the open stream keeps writers out";

    module.free();
    // The windows name a procedure that is gone with the module.
    platform_reset();

    EXPECT_EQ(descriptors_naming(files.file), std::vector<int>{});
    EXPECT_TRUE(writer_could_lock());
}

TEST_F(ModuleLifecycleTest, ViewportAfterTheFirstWasClosedShowsItsOwnEntry) {
    const Viewport first = show("100");
    ASSERT_EQ(editor_text(first.editor), ENTRY_100);
    EXPECT_EQ(send_message(first.frame, WN_CLOSE, 0, 0), 0u);
    ASSERT_FALSE(is_window(first.frame));
    EXPECT_EQ(descriptors_naming(files.file), std::vector<int>{});

    const Viewport second = show("101");
    EXPECT_EQ(editor_text(second.editor), ENTRY_101);
    EXPECT_EQ(help_viewer_query_comm_window(viewer), second.frame);
    EXPECT_EQ(query_reserved_word(second.client, 4), WINDOW_NONE)
        << "the closed viewport is nobody's predecessor";
    EXPECT_EQ(descriptors_naming(files.file).size(), 1u);

    EXPECT_EQ(send_message(second.frame, WN_CLOSE, 0, 0), 0u);
    EXPECT_EQ(descriptors_naming(files.file), std::vector<int>{});
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ModuleLifecycleTest, SecondViewportTakesOverWhileTheFirstLives) {
    const Viewport first = show("100");
    const Viewport second = show("101");
    EXPECT_EQ(editor_text(first.editor), ENTRY_100);
    EXPECT_EQ(editor_text(second.editor), ENTRY_101);
    EXPECT_EQ(query_reserved_word(second.client, 4), first.frame);
    EXPECT_EQ(descriptors_naming(files.file).size(), 1u)
        << "the second load closes the first stream before it opens its own";

    // The first client now acts on the second viewport's edit control.
    WindowRectangle first_before = {};
    query_window_position(first.editor, &first_before);
    send_message(first.client, WN_SIZE, 0, (7u << 16) | 33u);
    WindowRectangle first_after = {};
    WindowRectangle second_after = {};
    query_window_position(first.editor, &first_after);
    query_window_position(second.editor, &second_after);
    EXPECT_EQ(std::memcmp(&first_before, &first_after, sizeof first_after), 0);
    EXPECT_EQ(second_after.right - second_after.left, 33);
    EXPECT_EQ(second_after.top - second_after.bottom, 7);

    send_message(first.client, WN_SETFOCUS, 1, 0);
    run_until_idle();
    EXPECT_EQ(query_focus(), second.editor);

    // A load for the first client searches the second key and imports into
    // the second edit control.
    post_message(first.client, WN_LOAD_ENTRY, 0, 0);
    run_until_idle();
    EXPECT_EQ(editor_text(first.editor), ENTRY_100);
    EXPECT_EQ(editor_text(second.editor), ENTRY_101 + ENTRY_101);

    // Closing the first closes the most recent stream; its leave heals the
    // chain: the second viewport's predecessor becomes the first's.
    EXPECT_EQ(send_message(first.frame, WN_CLOSE, 0, 0), 0u);
    EXPECT_FALSE(is_window(first.frame));
    EXPECT_TRUE(is_window(second.editor));
    EXPECT_EQ(descriptors_naming(files.file), std::vector<int>{});
    EXPECT_EQ(help_viewer_query_comm_window(viewer), second.frame);
    EXPECT_EQ(query_reserved_word(second.client, 4), WINDOW_NONE);

    // Closing the second finds no stream to close.
    EXPECT_EQ(send_message(second.frame, WN_CLOSE, 0, 0), 0u);
    EXPECT_FALSE(is_window(second.frame));
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ModuleLifecycleTest, TwoProcessesKeepSeparateState) {
    const Viewport first = show("100");
    ASSERT_EQ(editor_text(first.editor), ENTRY_100);

    // The child takes the module over for a viewport of its own.
    const ChildRun child = run_in_child([&] {
        const Viewport other = show("101");
        std::fputs(editor_text(other.editor).c_str(), stdout);
    });
    EXPECT_EQ(child.status, CHILD_BODY_RETURNED) << child.err;
    EXPECT_EQ(child.out, ENTRY_101);

    // The parent's module still holds the parent's key and windows: a load
    // here searches 100 and imports into the parent's edit control.
    post_message(first.client, WN_LOAD_ENTRY, 0, 0);
    run_until_idle();
    EXPECT_EQ(editor_text(first.editor), ENTRY_100 + ENTRY_100);
    EXPECT_EQ(descriptors_naming(files.file).size(), 1u);
}

}  // namespace
}  // namespace viewport_test
