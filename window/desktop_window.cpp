#include "window/desktop_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/window_host.h"
#include "session/copied_text.h"
#include "text/text_codec.h"
#include "window/window_keys.h"
#include "window/window_size_memory.h"

namespace {

// The window's size in cells when none was kept: the default viewport in
// the help window's frame.
constexpr std::uint32_t DEFAULT_COLUMNS = DEFAULT_VIEWPORT_SIZE.columns + 2;
constexpr std::uint32_t DEFAULT_ROWS = DEFAULT_VIEWPORT_SIZE.rows + 4;
// The smallest and largest font sizes zooming reaches, in points.
constexpr int SMALLEST_POINTS = 5;
constexpr int LARGEST_POINTS = 72;

const char* const INTERFACE_SCHEMA = "org.gnome.desktop.interface";

// A setting of the desktop's interface schema, "" when the schema or the
// key is not installed.
std::string interface_setting(const char* key) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (source == nullptr) return "";
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, INTERFACE_SCHEMA, TRUE);
    if (schema == nullptr) return "";
    std::string value;
    if (g_settings_schema_has_key(schema, key)) {
        GSettings* settings = g_settings_new(INTERFACE_SCHEMA);
        gchar* text = g_settings_get_string(settings, key);
        value = text != nullptr ? text : "";
        g_free(text);
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return value;
}

// The desktop's monospace font, as the reader chose it.
std::string desktop_monospace_font() {
    const std::string font = interface_setting("monospace-font-name");
    return font.empty() ? "Monospace 11" : font;
}

// The font with `points` more (or fewer) than its size, within bounds.
std::string zoomed_font(const std::string& font, int points) {
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    int size = pango_font_description_get_size(description);
    if (size <= 0) size = 11 * PANGO_SCALE;
    const int zoomed =
        std::clamp(size / PANGO_SCALE + points, SMALLEST_POINTS, LARGEST_POINTS) * PANGO_SCALE;
    pango_font_description_set_size(description, zoomed);
    gchar* text = pango_font_description_to_string(description);
    std::string result = text;
    g_free(text);
    pango_font_description_free(description);
    return result;
}

Colour colour_of(const GdkRGBA& rgba) { return {rgba.red, rgba.green, rgba.blue}; }

}  // namespace

DesktopWindow::DesktopWindow(ViewportHost& host, const std::string& title,
                             const std::string& encoding)
    : host_(host), encoding_(encoding), font_(desktop_monospace_font()), painter_(font_, 1) {
    // A desktop that prefers dark windows gets them, as its own programs do.
    if (interface_setting("color-scheme") == "prefer-dark")
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", TRUE,
                     nullptr);

    window_ = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
    g_object_ref_sink(window_);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    find_bar_ = gtk_search_bar_new();
    find_entry_ = gtk_search_entry_new();
    gtk_search_bar_set_child(GTK_SEARCH_BAR(find_bar_), find_entry_);
    gtk_search_bar_connect_entry(GTK_SEARCH_BAR(find_bar_), GTK_EDITABLE(find_entry_));
    gtk_search_bar_set_show_close_button(GTK_SEARCH_BAR(find_bar_), TRUE);
    area_ = gtk_drawing_area_new();
    gtk_widget_set_hexpand(area_, TRUE);
    gtk_widget_set_vexpand(area_, TRUE);
    gtk_widget_set_focusable(area_, TRUE);
    gtk_widget_set_size_request(area_, painter_.metrics().width * 20,
                                painter_.metrics().height * 8);
    gtk_box_append(GTK_BOX(box), find_bar_);
    gtk_box_append(GTK_BOX(box), area_);
    gtk_window_set_child(GTK_WINDOW(window_), box);

    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area_), &DesktopWindow::draw, this, nullptr);
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(&DesktopWindow::key_pressed), this);
    gtk_widget_add_controller(window_, keys);
    GtkEventController* wheel =
        gtk_event_controller_scroll_new(static_cast<GtkEventControllerScrollFlags>(
            GTK_EVENT_CONTROLLER_SCROLL_BOTH_AXES | GTK_EVENT_CONTROLLER_SCROLL_DISCRETE));
    g_signal_connect(wheel, "scroll", G_CALLBACK(&DesktopWindow::wheel_turned), this);
    gtk_widget_add_controller(area_, wheel);
    // The primary button: pressed, dragged, released, as the session's
    // mouse events.
    GtkGesture* drag = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag, "drag-begin", G_CALLBACK(&DesktopWindow::drag_began), this);
    g_signal_connect(drag, "drag-update", G_CALLBACK(&DesktopWindow::drag_moved), this);
    g_signal_connect(drag, "drag-end", G_CALLBACK(&DesktopWindow::drag_ended), this);
    gtk_widget_add_controller(area_, GTK_EVENT_CONTROLLER(drag));
    // An I-beam over the text, as over any text a desktop shows.
    gtk_widget_set_cursor_from_name(area_, "text");
    g_signal_connect(window_, "close-request", G_CALLBACK(&DesktopWindow::close_requested), this);
    g_signal_connect(area_, "resize", G_CALLBACK(&DesktopWindow::area_resized), this);
    g_signal_connect(area_, "notify::scale-factor", G_CALLBACK(&DesktopWindow::scale_changed),
                     this);
    g_signal_connect(find_entry_, "search-changed", G_CALLBACK(&DesktopWindow::search_changed),
                     this);
    g_signal_connect(find_entry_, "activate", G_CALLBACK(&DesktopWindow::search_next), this);
    g_signal_connect(find_entry_, "next-match", G_CALLBACK(&DesktopWindow::search_next), this);
    g_signal_connect(find_entry_, "previous-match", G_CALLBACK(&DesktopWindow::search_previous),
                     this);
    g_signal_connect(find_entry_, "stop-search", G_CALLBACK(&DesktopWindow::search_stopped), this);

    const std::optional<WindowSize> kept = load_window_size();
    if (kept)
        gtk_window_set_default_size(GTK_WINDOW(window_), kept->width, kept->height);
    else
        gtk_window_set_default_size(GTK_WINDOW(window_),
                                    static_cast<int>(DEFAULT_COLUMNS) * painter_.metrics().width,
                                    static_cast<int>(DEFAULT_ROWS) * painter_.metrics().height);
    read_theme();
    gtk_window_present(GTK_WINDOW(window_));
    gtk_widget_grab_focus(area_);
    // The session lays the viewport out for the window's size at once: wait
    // until the window has one (mapped and allocated).
    while (gtk_widget_get_width(area_) <= 0 && !closing_) g_main_context_iteration(nullptr, TRUE);
    painter_.set_font(zoomed_font(font_, zoom_), gtk_widget_get_scale_factor(area_));
    cells_ = size();
}

DesktopWindow::~DesktopWindow() {
    save_window_size({gtk_widget_get_width(window_), gtk_widget_get_height(window_)});
    gtk_window_destroy(GTK_WINDOW(window_));
    g_object_unref(window_);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void DesktopWindow::read_theme() {
    // The theme's named colours (every GTK theme defines these); the light
    // or dark palette where one is missing.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkStyleContext* style = gtk_widget_get_style_context(window_);
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    palette_ = dark ? dark_palette() : light_palette();
    const auto take = [style](const char* name, Colour& colour) {
        GdkRGBA rgba{};
        if (gtk_style_context_lookup_color(style, name, &rgba)) colour = colour_of(rgba);
    };
    take("theme_fg_color", palette_.text);
    take("theme_base_color", palette_.view);
    take("theme_bg_color", palette_.window);
    take("theme_selected_bg_color", palette_.selected);
    take("theme_selected_fg_color", palette_.selected_text);
    take("borders", palette_.line);
    G_GNUC_END_IGNORE_DEPRECATIONS
    // The tracks halfway between the window and its lines.
    palette_.track = {(palette_.window.red * 3 + palette_.line.red) / 4,
                      (palette_.window.green * 3 + palette_.line.green) / 4,
                      (palette_.window.blue * 3 + palette_.line.blue) / 4};
}

DisplaySize DesktopWindow::size() const {
    const int scale = gtk_widget_get_scale_factor(area_);
    const int width = gtk_widget_get_width(area_) * scale;
    const int height = gtk_widget_get_height(area_) * scale;
    if (width <= 0 || height <= 0) return {DEFAULT_COLUMNS, DEFAULT_ROWS};
    return {static_cast<std::uint32_t>(width / painter_.metrics().width),
            static_cast<std::uint32_t>(height / painter_.metrics().height)};
}

void DesktopWindow::show(const ScreenPicture& picture) {
    picture_ = with_bottom_line(picture, bottom_);
    gtk_widget_queue_draw(area_);
}

void DesktopWindow::redraw() { gtk_widget_queue_draw(area_); }

void DesktopWindow::bell() { gtk_widget_error_bell(area_); }

ViewerEvent DesktopWindow::next_event() {
    // A selection made with the mouse is the primary selection, as on every
    // X11 desktop, once the session has handed the release on.
    if (released_) {
        released_ = false;
        const std::string selected = selected_text();
        if (!selected.empty())
            gdk_clipboard_set_text(gtk_widget_get_primary_clipboard(area_), selected.c_str());
    }
    while (events_.empty() && !closing_) g_main_context_iteration(nullptr, TRUE);
    if (events_.empty()) return ViewerEvent::of(ViewerEvent::Kind::END);
    const ViewerEvent event = events_.front();
    events_.pop_front();
    released_ =
        event.kind == ViewerEvent::Kind::MOUSE && event.mouse.action == MouseInput::Action::RELEASE;
    return event;
}

void DesktopWindow::show_current_surface() { show(picture_current_surface()); }

void DesktopWindow::draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    const int scale = gtk_widget_get_scale_factor(window->area_);
    // One unit per device pixel: the cells lie on the screen's pixel grid.
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    const Colour& room = window->palette_.window;
    cairo_set_source_rgb(cr, room.red, room.green, room.blue);
    cairo_rectangle(cr, 0, 0, width * scale, height * scale);
    cairo_fill(cr);
    window->painter_.paint(cr, window->picture_, window->palette_);
}

gboolean DesktopWindow::key_pressed(GtkEventControllerKey*, guint keyval, guint,
                                    GdkModifierType state, gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    const WindowKey key = window_key(keyval, state);
    switch (key.action) {
        case DesktopAction::SESSION_EVENT:
            // Esc closes the find bar first, as in every desktop viewer.
            if (key.event.is_key(ViewerKey::ESCAPE) &&
                gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(window->find_bar_)))
                window->close_find_bar();
            else
                window->push(key.event);
            return TRUE;
        case DesktopAction::FIND: window->open_find_bar(); return TRUE;
        case DesktopAction::FIND_NEXT: window->find(false, true); return TRUE;
        case DesktopAction::FIND_PREVIOUS: window->find(true, true); return TRUE;
        case DesktopAction::COPY: window->copy_selection(); return TRUE;
        case DesktopAction::SELECT_ALL: window->select_all(); return TRUE;
        case DesktopAction::ZOOM_IN: window->zoom(1); return TRUE;
        case DesktopAction::ZOOM_OUT: window->zoom(-1); return TRUE;
        case DesktopAction::ZOOM_RESET: window->zoom(0); return TRUE;
        case DesktopAction::NONE: return FALSE;
    }
    return FALSE;
}

gboolean DesktopWindow::wheel_turned(GtkEventControllerScroll* controller, double dx, double dy,
                                     gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    // Shift turns the wheel sideways, as in every desktop text view.
    const GdkModifierType state =
        gtk_event_controller_get_current_event_state(GTK_EVENT_CONTROLLER(controller));
    if ((state & GDK_SHIFT_MASK) != 0 && dx == 0) std::swap(dx, dy);
    // Discrete: one unit per notch; the session moves three lines or
    // columns a notch.
    const int down = static_cast<int>(std::lround(dy));
    const int right = static_cast<int>(std::lround(dx));
    for (int i = 0; i < std::abs(down); ++i)
        window->push(ViewerEvent::pressed(down > 0 ? ViewerKey::WHEEL_DOWN : ViewerKey::WHEEL_UP));
    for (int i = 0; i < std::abs(right); ++i)
        window->push(
            ViewerEvent::pressed(right > 0 ? ViewerKey::WHEEL_RIGHT : ViewerKey::WHEEL_LEFT));
    return TRUE;
}

std::pair<std::int32_t, std::int32_t> DesktopWindow::cell_at(double x, double y) const {
    const int scale = gtk_widget_get_scale_factor(area_);
    return {static_cast<std::int32_t>(std::floor(x * scale / painter_.metrics().width)),
            static_cast<std::int32_t>(std::floor(y * scale / painter_.metrics().height))};
}

void DesktopWindow::pass_mouse(MouseInput::Action action, double x, double y, GdkModifierType state,
                               std::uint32_t time) {
    const auto [column, row] = cell_at(x, y);
    MouseInput mouse;
    mouse.action = action;
    mouse.column = column;
    mouse.row = row;
    if (action == MouseInput::Action::PRESS) {
        // Presses on one cell within the desktop's double-click time count
        // up to a triple click, then start again.
        const std::uint32_t now = time;
        int double_click_ms = 400;
        g_object_get(gtk_settings_get_default(), "gtk-double-click-time", &double_click_ms,
                     nullptr);
        const bool again = clicks_ > 0 && clicks_ < 3 &&
                           press_cell_ == std::make_pair(column, row) &&
                           now - press_time_ <= static_cast<std::uint32_t>(double_click_ms);
        clicks_ = again ? clicks_ + 1 : 1;
        press_time_ = now;
        press_cell_ = {column, row};
        mouse.clicks = clicks_;
        mouse.shift = (state & GDK_SHIFT_MASK) != 0;
    } else if (action == MouseInput::Action::MOVE) {
        // The edit control works in cells: a move within one is no news.
        if (drag_cell_ == std::make_pair(column, row)) return;
        mouse.held = true;
    }
    drag_cell_ = {column, row};
    push(ViewerEvent::pointer(mouse));
}

void DesktopWindow::drag_began(GtkGestureDrag* gesture, double x, double y, gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    gtk_widget_grab_focus(window->area_);
    window->drag_x_ = x;
    window->drag_y_ = y;
    GtkEventController* controller = GTK_EVENT_CONTROLLER(gesture);
    window->pass_mouse(MouseInput::Action::PRESS, x, y,
                       gtk_event_controller_get_current_event_state(controller),
                       gtk_event_controller_get_current_event_time(controller));
}

void DesktopWindow::drag_moved(GtkGestureDrag*, double dx, double dy, gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    window->pass_mouse(MouseInput::Action::MOVE, window->drag_x_ + dx, window->drag_y_ + dy,
                       static_cast<GdkModifierType>(0), 0);
}

void DesktopWindow::drag_ended(GtkGestureDrag*, double dx, double dy, gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    window->pass_mouse(MouseInput::Action::RELEASE, window->drag_x_ + dx, window->drag_y_ + dy,
                       static_cast<GdkModifierType>(0), 0);
}

gboolean DesktopWindow::close_requested(GtkWindow*, gpointer self) {
    // The session closes the viewport at the end of its input; the window
    // goes when it has.
    static_cast<DesktopWindow*>(self)->close();
    return TRUE;
}

void DesktopWindow::close() { closing_ = true; }

void DesktopWindow::area_resized(GtkDrawingArea*, int, int, gpointer self) {
    static_cast<DesktopWindow*>(self)->follow_size();
}

void DesktopWindow::scale_changed(GObject*, GParamSpec*, gpointer self) {
    auto* window = static_cast<DesktopWindow*>(self);
    window->painter_.set_font(zoomed_font(window->font_, window->zoom_),
                              gtk_widget_get_scale_factor(window->area_));
    window->follow_size();
    gtk_widget_queue_draw(window->area_);
}

void DesktopWindow::follow_size() {
    const DisplaySize now = size();
    if (now.columns == cells_.columns && now.rows == cells_.rows) return;
    cells_ = now;
    push(ViewerEvent::of(ViewerEvent::Kind::RESIZE));
}

void DesktopWindow::zoom(int step) {
    zoom_ = step == 0 ? 0 : std::clamp(zoom_ + step, -20, 60);
    painter_.set_font(zoomed_font(font_, zoom_), gtk_widget_get_scale_factor(area_));
    follow_size();
    gtk_widget_queue_draw(area_);
}

void DesktopWindow::open_find_bar() {
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(find_bar_), TRUE);
    gtk_widget_grab_focus(find_entry_);
}

void DesktopWindow::close_find_bar() {
    gtk_search_bar_set_search_mode(GTK_SEARCH_BAR(find_bar_), FALSE);
    gtk_widget_grab_focus(area_);
    // The other matches are shown while the bar is open.
    host_.highlight_in_editor({});
    show_current_surface();
}

std::vector<TextMatch> DesktopWindow::matches_of(const std::string& typed) {
    if (!text_) text_.emplace(host_.editor_text(), text_codec());
    std::u32string pattern;
    for (const text::DecodedChar& c : text::TextCodec::open("UTF-8").decode_characters(typed))
        pattern += c.code_point;
    return text_->find_all(pattern, false);
}

void DesktopWindow::search_changed(GtkSearchEntry* entry, gpointer self) {
    // Emptied (by the reader, or the bar closing): nothing to find.
    const char* typed = gtk_editable_get_text(GTK_EDITABLE(entry));
    if (typed == nullptr || typed[0] == '\0') return;
    static_cast<DesktopWindow*>(self)->find(false, false);
}

void DesktopWindow::search_next(GtkSearchEntry*, gpointer self) {
    static_cast<DesktopWindow*>(self)->find(false, true);
}

void DesktopWindow::search_previous(GtkSearchEntry*, gpointer self) {
    static_cast<DesktopWindow*>(self)->find(true, true);
}

void DesktopWindow::search_stopped(GtkSearchEntry*, gpointer self) {
    static_cast<DesktopWindow*>(self)->close_find_bar();
}

void DesktopWindow::find(bool backward, bool again) {
    // The find bar empties its entry when it closes: F3 goes on with the
    // text last typed.
    const char* typed = gtk_editable_get_text(GTK_EDITABLE(find_entry_));
    if (typed != nullptr && typed[0] != '\0') find_text_ = typed;
    gtk_widget_remove_css_class(find_entry_, "error");
    if (find_text_.empty()) {
        open_find_bar();
        return;
    }
    const std::vector<TextMatch> matches = matches_of(find_text_);
    // The other matches are shown while the bar is open; enough for any
    // entry the module shows.
    if (gtk_search_bar_get_search_mode(GTK_SEARCH_BAR(find_bar_))) {
        constexpr std::size_t MOST_MATCHES = 10000;
        std::vector<EditRange> ranges;
        for (std::size_t i = 0; i < matches.size() && i < MOST_MATCHES; ++i)
            ranges.push_back({matches[i].first, matches[i].end});
        host_.highlight_in_editor(ranges);
    }
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    edit_query_selection(host_.editor(), &first, &end);
    std::uint32_t from = first;
    if (first == end)
        from = host_.editor_line_offset(host_.editor_view().top_line);
    else if (again && !backward)
        from = first + 1;
    int found = next_match(matches, from, backward);
    // As desktop viewers do, the search goes on from the other end.
    if (found < 0 && !matches.empty()) found = backward ? static_cast<int>(matches.size()) - 1 : 0;
    if (found < 0) {
        gtk_widget_add_css_class(find_entry_, "error");
        bell();
        return;
    }
    const TextMatch& match = matches[static_cast<std::size_t>(found)];
    host_.select_in_editor(match.first, match.end);
    show_current_surface();
}

void DesktopWindow::select_all() {
    host_.select_in_editor(0, static_cast<std::uint32_t>(host_.editor_text().size()));
    show_current_surface();
}

std::string DesktopWindow::selected_text() const {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    if (edit_query_selection(host_.editor(), &first, &end) == 0 || first >= end) return "";
    // The characters the reader sees, in UTF-8, with plain line ends.
    return copied_text(host_.editor_text(), first, end, text_codec());
}

std::string DesktopWindow::copy_to_clipboard(const std::string& text) {
    gdk_clipboard_set_text(gtk_widget_get_clipboard(area_), text.c_str());
    gdk_clipboard_set_text(gtk_widget_get_primary_clipboard(area_), text.c_str());
    return "";
}

void DesktopWindow::copy_selection() {
    const std::string copied = selected_text();
    if (!copied.empty()) copy_to_clipboard(copied);
}

text::TextCodec DesktopWindow::text_codec() const {
    // The encoding the edit control draws its text with.
    const char* name = edit_query_encoding(host_.editor());
    const std::string text = host_.editor_text();
    return text::TextCodec::open(name != nullptr ? name : encoding_).resolved_for(text);
}
