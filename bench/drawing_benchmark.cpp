// Drawing the longest entry the module shows (4,997 bytes) in an edit
// control large enough for all of it: the same length of text in UTF-8
// (German and Japanese, umlauts, wide characters, a combining mark) and in
// ASCII. The import measures every line's cells once; the paint decodes the
// visible lines and lays out their cells on the surface.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/window_host.h"
#include "platform/window_system.h"

namespace {

// The most text the module puts into the edit control (its piece limits).
constexpr std::size_t LONGEST_ENTRY = 4997;

// Lines of about 70 cells until the entry is full, cut at a line end.
std::string entry_text(bool utf8) {
    const std::string ascii_line =
        "   Check the path, the name of the file and the size; try again. ok.\n";
    const std::string utf8_line =
        "   \xc3\x9c"
        "berpr\xc3\xbc"
        "fen Sie den Pfad \xe2\x80\x93 Gr\xc3\xb6\xc3\x9f"
        "e "
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e Caf"
        "e\xcc\x81 \xe3\x83\x95\xe3\x82\xa1\xe3\x82"
        "\xa4\xe3\x83\xab.\n";
    const std::string& line = utf8 ? utf8_line : ascii_line;
    std::string text;
    while (text.size() + line.size() <= LONGEST_ENTRY) text += line;
    text.append(LONGEST_ENTRY - text.size(), '.');  // the rest of the limit, one more line
    return text;
}

class EntryInEditor {
public:
    explicit EntryInEditor(bool utf8) : text_(entry_text(utf8)) {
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
