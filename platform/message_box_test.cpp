// Message boxes: the box drawn on the surface while the presenter runs, the
// focus saved and restored, the headless presenter, and tones.
#include <string>
#include <vector>

#include "platform/control_program.h"
#include "platform/window_test_support.h"

namespace {

using window_test::surface_cell;
using window_test::surface_rows;
using window_test::window_name;
using window_test::WindowSystemTest;
using Strings = std::vector<std::string>;

// A presenter that looks at the surface while the box is up.
struct Snapshot {
    int calls = 0;
    WindowHandle box = WINDOW_NONE;
    std::string box_name;
    WindowHandle focus = WINDOW_NONE;
    std::string text;
    std::string caption;
    uint32_t style = 0;
    Strings rows;
    WindowRectangle position{};
    uint32_t ok_flags = 0;
    uint32_t answer = MESSAGE_BOX_ANSWER_OK;
    std::vector<std::pair<uint32_t, uint32_t>> tones;
};

uint32_t snapshot_box(void* context, WindowHandle box, const char* text, const char* caption,
                      uint32_t style) {
    Snapshot& s = *static_cast<Snapshot*>(context);
    ++s.calls;
    s.box = box;
    s.box_name = window_name(box);
    s.focus = query_focus();
    s.text = text;
    s.caption = caption;
    s.style = style;
    s.rows = surface_rows();
    query_window_position(box, &s.position);
    for (size_t row = 0; row < s.rows.size(); ++row) {
        const size_t at = s.rows[row].find("[ OK ]");
        if (at != std::string::npos) {
            s.ok_flags = surface_cell(static_cast<uint32_t>(at), static_cast<uint32_t>(row)).flags;
        }
    }
    return s.answer;
}

void record_tone(void* context, uint32_t frequency, uint32_t duration) {
    static_cast<Snapshot*>(context)->tones.emplace_back(frequency, duration);
}

class MessageBoxTest : public WindowSystemTest {
protected:
    void SetUp() override {
        WindowSystemTest::SetUp();
        const Presenter presenter{&snapshot, snapshot_box, record_tone};
        set_presenter(&presenter);
    }

    Snapshot snapshot;
};

TEST_F(MessageBoxTest, BoxIsDrawnCentredWithCaptionIconTextAndHighlightedButton) {
    EXPECT_EQ(show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "Can not create window",
                               "ZOR Sample Error Message", 1, 0x4030),
              MESSAGE_BOX_ANSWER_OK);
    ASSERT_EQ(snapshot.calls, 1);
    EXPECT_EQ(snapshot.box_name, "box");
    EXPECT_EQ(snapshot.text, "Can not create window");
    EXPECT_EQ(snapshot.caption, "ZOR Sample Error Message");
    EXPECT_EQ(snapshot.style, 0x4030u);
    // 21 text bytes, the icon and padding make 29 columns; the caption needs
    // fewer. 1 text line and 5 more rows make 6.
    EXPECT_EQ(snapshot.position.left, (80 - 30) / 2);
    EXPECT_EQ(snapshot.position.right - snapshot.position.left, 30);
    EXPECT_EQ(snapshot.position.top - snapshot.position.bottom, 6);
    Strings box;
    for (int row = 24 - snapshot.position.top; row < 24 - snapshot.position.bottom; ++row) {
        box.push_back(snapshot.rows[static_cast<size_t>(row)].substr(
            static_cast<size_t>(snapshot.position.left), 30));
    }
    EXPECT_EQ(box, (Strings{"+ ZOR Sample Error Message --+", "|                            |",
                            "| (i) Can not create window  |", "|                            |",
                            "|           [ OK ]           |", "+----------------------------+"}));
    EXPECT_EQ(snapshot.ok_flags & CELL_REVERSE, CELL_REVERSE);
    EXPECT_EQ(snapshot.focus, snapshot.box) << "the box has the focus while it is up";
    EXPECT_EQ(is_window(snapshot.box), 0u) << "and is gone afterwards";
}

TEST_F(MessageBoxTest, LongTextIsWrappedToFitTheDesktop) {
    ASSERT_EQ(set_surface_size(30, 12), 1u);
    show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP,
                     "one two three four five six seven eight nine ten\nx "
                     "abcdefghijklmnopqrstuvwxyz",
                     "C", 1, 0x4030);
    ASSERT_EQ(snapshot.calls, 1);
    // 30 columns leave 22 for text beside the icon.
    EXPECT_EQ(snapshot.position.right - snapshot.position.left, 30);
    Strings box;
    for (int row = 12 - snapshot.position.top; row < 12 - snapshot.position.bottom; ++row) {
        box.push_back(snapshot.rows[static_cast<size_t>(row)]);
    }
    EXPECT_EQ(box, (Strings{"+ C -------------------------+", "|                            |",
                            "| (i) one two three four     |", "|     five six seven eight   |",
                            "|     nine ten               |", "|     x                      |",
                            "|     abcdefghijklmnopqrstuv |", "|     wxyz                   |",
                            "|                            |", "|           [ OK ]           |",
                            "+----------------------------+"}));
}

TEST_F(MessageBoxTest, BoxOnATinyDesktopStaysInsideIt) {
    for (uint32_t side : {1u, 3u, 6u}) {
        ASSERT_EQ(set_surface_size(side, side), 1u);
        snapshot.calls = 0;
        show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "a text that cannot fit", "caption", 1, 0);
        ASSERT_EQ(snapshot.calls, 1) << side;
        EXPECT_GE(snapshot.position.left, 0) << side;
        EXPECT_GE(snapshot.position.bottom, 0) << side;
        EXPECT_LE(snapshot.position.right, static_cast<int32_t>(side)) << side;
        EXPECT_LE(snapshot.position.top, static_cast<int32_t>(side)) << side;
    }
}

TEST_F(MessageBoxTest, FocusIsRestoredAndWhatTheBoxCoveredIsPaintedAgain) {
    recorder().on("win1", WN_PAINT, [](WindowHandle w, MessageParam, MessageParam) {
        WindowRectangle area{};
        const PresentationSpace space = begin_paint(w, 0, &area);
        for (int32_t y = area.bottom; y < area.top; ++y) {
            for (int32_t x = area.left; x < area.right; ++x) {
                draw_glyph(space, x, y, 'w', COLOR_BLACK, COLOR_WHITE, 0);
            }
        }
        end_paint(space);
        return MessageResult{0};
    });
    const WindowHandle under = make(WINDOW_DESKTOP, 1, 0, 0, 80, 24);
    set_focus(WINDOW_DESKTOP, under);
    run_until_idle();
    recorder().forget_events();
    show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "text", "caption", 1, 0x4030);
    EXPECT_EQ(snapshot.focus, snapshot.box);
    EXPECT_EQ(query_focus(), under);
    // The box painted over the window without painting it; the box took the
    // focus away, died with it, and the window got it back and was painted.
    EXPECT_EQ(events(),
              (Strings{"win1 WN_SETFOCUS 0 box", "win1 WN_SETFOCUS 1 none", "win1 WN_PAINT"}));
    for (const std::string& row : surface_rows()) {
        EXPECT_EQ(row, std::string(80, 'w'));
    }
}

TEST_F(MessageBoxTest, FocusStaysWithNobodyWhenNobodyHadIt) {
    show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "text", "caption", 1, 0);
    EXPECT_EQ(snapshot.focus, snapshot.box);
    EXPECT_EQ(query_focus(), WINDOW_NONE);
}

TEST_F(MessageBoxTest, AnswerIsThePresenters) {
    snapshot.answer = 7;
    EXPECT_EQ(show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, nullptr, nullptr, 1, 0), 7u);
    EXPECT_EQ(snapshot.text, "");
    EXPECT_EQ(snapshot.caption, "");
}

TEST_F(MessageBoxTest, HeadlessPresenterWritesOneLineAndClosesAtOnce) {
    set_presenter(nullptr);
    ::testing::internal::CaptureStderr();
    const uint32_t answer =
        show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "Can not create window",
                         "ZOR Sample Error Message", 1, 0x4030);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "ZOR Sample Error Message: Can not create window\n");
    EXPECT_EQ(answer, MESSAGE_BOX_ANSWER_OK);
    EXPECT_EQ(snapshot.calls, 0);
    EXPECT_EQ(query_first_child(WINDOW_DESKTOP), WINDOW_NONE) << "no box is left behind";
}

TEST_F(MessageBoxTest, HeadlessPresenterEscapesWhatWouldSteerTheTerminal) {
    set_presenter(nullptr);
    ::testing::internal::CaptureStderr();
    show_message_box(WINDOW_DESKTOP, WINDOW_DESKTOP, "no \x1b]0;title\x07 here\x9b",
                     "Caption \xc2\x85\x1b[2J", 1, 0x4030);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Caption \\xC2\\x85\\x1B[2J: no \\x1B]0;title\\x07 here\\x9B\n");
}

TEST_F(MessageBoxTest, TonesGoToThePresenterAndAreRecorded) {
    uint32_t frequency = 0;
    uint32_t duration = 0;
    EXPECT_EQ(query_tone_count(), 0u);
    EXPECT_EQ(query_last_tone(&frequency, &duration), 0u);
    beep(60, 100);
    beep(440, 5);
    EXPECT_EQ(snapshot.tones, (std::vector<std::pair<uint32_t, uint32_t>>{{60, 100}, {440, 5}}));
    EXPECT_EQ(query_tone_count(), 2u);
    ASSERT_EQ(query_last_tone(&frequency, &duration), 1u);
    EXPECT_EQ(frequency, 440u);
    EXPECT_EQ(duration, 5u);
    set_presenter(nullptr);
    beep(60, 100);
    EXPECT_EQ(snapshot.tones.size(), 2u) << "the headless presenter sounds nothing";
    EXPECT_EQ(query_tone_count(), 3u) << "but the tone is recorded";
    platform_reset();
    EXPECT_EQ(query_tone_count(), 0u);
}

}  // namespace
