// A frame of errtxt view --window for each line scrolled through the longest
// entry (4,997 bytes of UTF-8 text, bench/longest_entry.h): the edit control
// moves a line and paints, the surface is pictured, and every cell is drawn
// with Cairo and Pango into an image the size of the window, at a scale of 1
// and of 2. What the toolkit adds to put the image on the screen is not in
// it. A frame is due every 16 ms on a 60 Hz screen.
#include <cairo.h>

#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/longest_entry.h"
#include "host/screen_renderer.h"
#include "platform/window_host.h"
#include "platform/window_system.h"
#include "window/cell_painter.h"

namespace {

// The help window of the default viewport, in cells.
constexpr std::uint32_t COLUMNS = 78;
constexpr std::uint32_t ROWS = 20;

void BM_ScrollFrame(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    set_surface_size(COLUMNS, ROWS);
    set_display_encoding("UTF-8");
    const WindowHandle editor = create_child_window(
        WINDOW_DESKTOP, ED_CLASS, nullptr,
        WN_STYLE_VISIBLE | ED_STYLE_READ_ONLY | ED_STYLE_VERT_SCROLL | ED_STYLE_HORZ_SCROLL, 1, 2,
        COLUMNS - 2, ROWS - 4, WINDOW_DESKTOP, WINDOW_TOP, 1, nullptr, nullptr);
    const std::string text = longest_entry_text(true);
    send_message(editor, ED_SET_TRANSFER_BUFFER, reinterpret_cast<MessageParam>(text.data()),
                 text.size());
    std::uint32_t point = 0;
    send_message(editor, ED_IMPORT, reinterpret_cast<MessageParam>(&point), text.size());
    update_windows();

    CellPainter painter("DejaVu Sans Mono 11", scale);
    const Palette palette = light_palette();
    cairo_surface_t* image = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, static_cast<int>(COLUMNS) * painter.metrics().width,
        static_cast<int>(ROWS) * painter.metrics().height);
    cairo_t* cr = cairo_create(image);
    const std::uint32_t lines = edit_query_line_count(editor);
    std::uint32_t line = 0;
    for (auto _ : state) {
        // Line by line to the end, then from the top again.
        send_message(editor, WN_KEY, line + 1 < lines ? VIRTUAL_KEY_DOWN : VIRTUAL_KEY_HOME, 0);
        line = line + 1 < lines ? line + 1 : 0;
        update_windows();
        const ScreenPicture picture =
            with_bottom_line(picture_current_surface(),
                             BottomLine{"lines " + std::to_string(line + 1), false, false});
        painter.paint(cr, picture, palette);
        cairo_surface_flush(image);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    }
    cairo_destroy(cr);
    cairo_surface_destroy(image);
    destroy_window(editor);
    state.SetLabel("scale " + std::to_string(scale) + ", " + std::to_string(lines) + " lines");
}
BENCHMARK(BM_ScrollFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
