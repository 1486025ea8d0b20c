// A minimal GTK 4 window, the yardstick of errtxt view --window's time to
// its first frame (bench/window_startup.cpp): a window of the same default
// size whose drawing area fills itself with one colour; closed by Esc.
#include <gtk/gtk.h>

namespace {

bool g_closed = false;

void draw(GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer) {
    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
}

gboolean key_pressed(GtkEventControllerKey*, guint keyval, guint, GdkModifierType, gpointer) {
    if (keyval == GDK_KEY_Escape) g_closed = true;
    return TRUE;
}

gboolean close_requested(GtkWindow*, gpointer) {
    g_closed = true;
    return TRUE;
}

}  // namespace

int main() {
    if (!gtk_init_check()) return 2;
    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "minimal GTK 4 window");
    gtk_window_set_default_size(GTK_WINDOW(window), 702, 360);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(area), draw, nullptr, nullptr);
    gtk_window_set_child(GTK_WINDOW(window), area);
    GtkEventController* keys = gtk_event_controller_key_new();
    g_signal_connect(keys, "key-pressed", G_CALLBACK(key_pressed), nullptr);
    gtk_widget_add_controller(window, keys);
    g_signal_connect(window, "close-request", G_CALLBACK(close_requested), nullptr);
    gtk_window_present(GTK_WINDOW(window));
    while (!g_closed) g_main_context_iteration(nullptr, TRUE);
    gtk_window_destroy(GTK_WINDOW(window));
    return 0;
}
