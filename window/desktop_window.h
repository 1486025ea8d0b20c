// The desktop window of errtxt view --window: a GTK 4 window whose drawing
// area shows the help viewer's surface, cell by cell (window/cell_painter.h),
// in the theme's colours, with a find bar above it. It is the viewer
// session's display and its source of events: a call for the next event
// runs the toolkit's main loop until the reader has given one, so that the
// session drives the window as it drives the terminal.
//
// The desktop's own keys (window/window_keys.h) are answered here: the find
// bar searches the edit control and shows the match as its selection and
// every other match highlighted while it is open, Ctrl+C
// copies the selection as the text it shows (to the clipboard and the
// primary selection), Ctrl+A selects everything, Ctrl+plus, Ctrl+minus and
// Ctrl+0 zoom. A change of the window's size in cells, of the zoom or of the
// screen's scale reaches the session as a resize; the window's size is kept
// for the next window (window/window_size_memory.h).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "host/display.h"
#include "host/viewport_host.h"
#include "session/text_search.h"
#include "session/viewer_event.h"
#include "text/text_codec.h"
#include "window/cell_painter.h"
#include "window/palette.h"

class DesktopWindow : public Display, public EventSource {
public:
    // Opens and shows the window (the toolkit is initialised) and waits
    // until it has its size. `encoding` is the name the text is drawn
    // with, as the host resolves it (for copying and finding).
    DesktopWindow(ViewportHost& host, const std::string& title, const std::string& encoding);
    // Keeps the window's size for the next one and destroys the window.
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    DisplaySize size() const override;
    void show(const ScreenPicture& picture) override;
    void redraw() override;
    void set_bottom_line(const BottomLine& line) override { bottom_ = line; }
    void bell() override;
    // The clipboard, and on X11 the primary selection too.
    std::string copy_to_clipboard(const std::string& text) override;

    // The next event for the session; END once the window is being closed.
    ViewerEvent next_event() override;

private:
    static void draw(GtkDrawingArea* area, cairo_t* cr, int width, int height, gpointer self);
    static gboolean key_pressed(GtkEventControllerKey* controller, guint keyval, guint keycode,
                                GdkModifierType state, gpointer self);
    static gboolean wheel_turned(GtkEventControllerScroll* controller, double dx, double dy,
                                 gpointer self);
    static gboolean close_requested(GtkWindow* window, gpointer self);
    static void drag_began(GtkGestureDrag* gesture, double x, double y, gpointer self);
    static void drag_moved(GtkGestureDrag* gesture, double dx, double dy, gpointer self);
    static void drag_ended(GtkGestureDrag* gesture, double dx, double dy, gpointer self);
    static void area_resized(GtkDrawingArea* area, int width, int height, gpointer self);
    static void scale_changed(GObject* area, GParamSpec* property, gpointer self);
    static void search_changed(GtkSearchEntry* entry, gpointer self);
    static void search_next(GtkSearchEntry* entry, gpointer self);
    static void search_previous(GtkSearchEntry* entry, gpointer self);
    static void search_stopped(GtkSearchEntry* entry, gpointer self);

    void push(ViewerEvent event) { events_.push_back(event); }
    // Shows the surface as the window system has drawn it (a selection
    // changed here, not by the session), with the bottom line as it is.
    void show_current_surface();
    void close();
    void open_find_bar();
    void close_find_bar();
    // Finds the find bar's text from the selection (after it, or before it
    // going backward; `again` false: at it), wrapping around the text.
    void find(bool backward, bool again);
    // Every match of `pattern` (bytes of the text's encoding) shown as one.
    // Every match of the find bar's text, as the session's search finds
    // them: whole characters of the text as drawn.
    std::vector<TextMatch> matches_of(const std::string& typed);
    // The codec the edit control's text is drawn with.
    text::TextCodec text_codec() const;
    // The selection as the text shown, in UTF-8; "" when none.
    std::string selected_text() const;
    void copy_selection();
    // The cell at a point of the drawing area (logical pixels).
    std::pair<std::int32_t, std::int32_t> cell_at(double x, double y) const;
    // `state` and `time` (milliseconds) of a press, to count its clicks.
    void pass_mouse(MouseInput::Action action, double x, double y, GdkModifierType state,
                    std::uint32_t time);
    void select_all();
    void zoom(int step);  // +1, -1, 0 back to the desktop's size
    void follow_size();
    void read_theme();

    ViewportHost& host_;
    std::string encoding_;
    std::string font_;                // the desktop's monospace font, as Pango names it
    int zoom_ = 0;                    // points added to the font's size
    std::string find_text_;           // what the find bar last searched for, in UTF-8
    std::optional<TextSearch> text_;  // the viewport's text, decoded at the first find
    GtkWidget* window_ = nullptr;
    GtkWidget* area_ = nullptr;
    GtkWidget* find_bar_ = nullptr;
    GtkWidget* find_entry_ = nullptr;
    CellPainter painter_;
    Palette palette_;
    ScreenPicture picture_;
    BottomLine bottom_;
    DisplaySize cells_{};  // the size in cells last told to the session
    std::deque<ViewerEvent> events_;
    // The mouse: where a drag began and the cell it was last at; the last
    // press, to count double and triple clicks.
    double drag_x_ = 0;
    double drag_y_ = 0;
    std::pair<std::int32_t, std::int32_t> drag_cell_{-1, -1};
    std::pair<std::int32_t, std::int32_t> press_cell_{-1, -1};
    std::uint32_t press_time_ = 0;
    std::uint8_t clicks_ = 0;
    bool released_ = false;  // the last event handed out released the button
    bool closing_ = false;
};
