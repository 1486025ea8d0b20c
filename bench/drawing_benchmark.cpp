// Drawing the longest entry the module shows (4,997 bytes) in an edit
// control large enough for all of it: the same length of text in UTF-8
// (German and Japanese, umlauts, wide characters, a combining mark) and in
// ASCII. The import measures every line's cells once; the paint decodes the
// visible lines and lays out their cells on the surface.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/longest_entry.h"
#include "platform/window_host.h"
#include "platform/window_system.h"

namespace {

class EntryInEditor {
public:
    explicit EntryInEditor(bool utf8) : text_(longest_entry_text(utf8)) {
        set_surface_size(200, 120);
        editor_ = create_child_window(
            WINDOW_DESKTOP, ED_CLASS, nullptr,
            WN_STYLE_VISIBLE | ED_STYLE_READ_ONLY | ED_STYLE_VERT_SCROLL | ED_STYLE_HORZ_SCROLL, 0,
            0, 200, 120, WINDOW_DESKTOP, WINDOW_TOP, 1, nullptr, nullptr);
        set_display_encoding(utf8 ? "UTF-8" : "auto");
    }
    ~EntryInEditor() { destroy_window(editor_); }

    void import() {
        send_message(editor_, ED_SET_TRANSFER_BUFFER, reinterpret_cast<MessageParam>(text_.data()),
                     text_.size());
        uint32_t point = 0;
        send_message(editor_, ED_IMPORT, reinterpret_cast<MessageParam>(&point), text_.size());
    }

    void paint() {
        invalidate_window(editor_);
        update_windows();
    }

    std::size_t bytes() const { return text_.size(); }

private:
    std::string text_;
    WindowHandle editor_ = WINDOW_NONE;
};

void BM_ImportLongestEntry(benchmark::State& state) {
    const bool utf8 = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        EntryInEditor entry(utf8);
        state.ResumeTiming();
        entry.import();
    }
    state.SetLabel(utf8 ? "UTF-8" : "ASCII");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * LONGEST_ENTRY));
}
BENCHMARK(BM_ImportLongestEntry)->ArgName("utf8")->Arg(0)->Arg(1);

void BM_PaintLongestEntry(benchmark::State& state) {
    const bool utf8 = state.range(0) != 0;
    EntryInEditor entry(utf8);
    entry.import();
    for (auto _ : state) entry.paint();
    state.SetLabel(utf8 ? "UTF-8" : "ASCII");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * entry.bytes()));
}
BENCHMARK(BM_PaintLongestEntry)->ArgName("utf8")->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
