// Support for the module's and the viewer's tests: a scratch folder with an
// error text file, the environment and the current directory set for a test,
// a presenter that records message boxes and tones, a trace recorder, the
// real module loaded through the real loader, and a child process whose
// standard output, standard error and exit status are captured.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/help_viewer.h"
#include "platform/module_loader.h"
#include "platform/window_host.h"
#include "platform/window_system.h"
#include "state/message_names.h"
#include "state/module_interface.h"
#include "test_support/child_process.h"

namespace viewport_test {

// The example of the file format: every line ends with CR LF.
inline constexpr char EXAMPLE_FILE[] =
    "100 Printer out of paper\r\n"
    "   Load paper into the printer.\r\n"
    "---------\r\n"
    "101 Disk not ready\r\n"
    "   The drive holds no medium.\r\n"
    "\r\n"
    "   Insert a medium and try again.\r\n"
    "---------\r\n";

// What a viewport shows for the key 101 of EXAMPLE_FILE: 85 bytes.
inline const std::string ENTRY_101 =
    "101 Disk not ready\n   The drive holds no medium.\n\r\n   Insert a medium and try again.\n";
inline const std::string ENTRY_100 = "100 Printer out of paper\n   Load paper into the printer.\n";

// A folder of its own, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "errtxt-test-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

    // Writes `bytes` to the file `name` in a folder `sub` (made when missing;
    // empty: this folder) and answers the file's path.
    std::string write(const std::string& sub, const std::string& name,
                      const std::string& bytes) const {
        const std::filesystem::path folder = sub.empty() ? path_ : path_ + "/" + sub;
        std::filesystem::create_directories(folder);
        const std::string file = (folder / name).string();
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (out == nullptr) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        return file;
    }

    std::string folder(const std::string& sub) const {
        const std::string folder = path_ + "/" + sub;
        std::filesystem::create_directories(folder);
        return folder;
    }

private:
    std::string path_;
};

// Sets or removes environment variables for a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) {
        save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        save(name);
        unsetenv(name.c_str());
    }

private:
    void save(const std::string& name) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes `path` the current directory for a scope.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& path)
        : saved_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~ScopedCurrentDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(saved_, ignored);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::filesystem::path saved_;
};

// A folder with ERROR.TXT in its subfolder "dpath", which DPATH lists, and
// an empty subfolder "work" as the current directory: the file is found
// through DPATH only.
struct ErrorFileSetup {
    explicit ErrorFileSetup(const std::string& bytes = EXAMPLE_FILE)
        : file(scratch.write("dpath", "ERROR.TXT", bytes)), work(scratch.folder("work")) {
        environment.set("DPATH", scratch.path() + "/dpath");
        current.emplace(work);
    }
    ScratchFolder scratch;
    std::string file;
    std::string work;
    ScopedEnvironment environment;
    std::optional<ScopedCurrentDirectory> current;
};

// ---- Message boxes and tones ----

// A message box as the presenter saw it; the owner and the id are those of
// the box window.
struct ShownBox {
    std::string text;
    std::string caption;
    std::uint32_t style = 0;
    WindowHandle owner = 0;
    std::uint32_t id = 0;
    bool operator==(const ShownBox&) const = default;
};

inline void PrintTo(const ShownBox& box, std::ostream* out) {
    *out << "{\"" << box.caption << "\", \"" << box.text << "\", style 0x" << std::hex << box.style
         << ", owner 0x" << box.owner << std::dec << ", id " << box.id << "}";
}

struct Tone {
    std::uint32_t frequency = 0;
    std::uint32_t duration = 0;
    bool operator==(const Tone&) const = default;
};

inline void PrintTo(const Tone& tone, std::ostream* out) {
    *out << "{" << tone.frequency << " Hz, " << tone.duration << " ms}";
}

// Records every message box and tone; installs itself while it lives. A box
// is closed at once with MESSAGE_BOX_ANSWER_OK, after `on_box` ran.
class RecordingPresenter {
public:
    RecordingPresenter() {
        const Presenter presenter = {this, &RecordingPresenter::run_box, &RecordingPresenter::tone};
        set_presenter(&presenter);
    }
    ~RecordingPresenter() { set_presenter(nullptr); }
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    std::vector<ShownBox> boxes;
    std::vector<Tone> tones;
    std::function<void()> on_box;

private:
    static std::uint32_t run_box(void* context, WindowHandle box, const char* text,
                                 const char* caption, std::uint32_t style) {
        auto* self = static_cast<RecordingPresenter*>(context);
        self->boxes.push_back({text ? text : "(null)", caption ? caption : "(null)", style,
                               query_parent_window(box, WINDOW_RELATION_OWNER),
                               query_window_id(box)});
        if (self->on_box) self->on_box();
        return MESSAGE_BOX_ANSWER_OK;
    }
    static void tone(void* context, std::uint32_t frequency, std::uint32_t duration) {
        static_cast<RecordingPresenter*>(context)->tones.push_back({frequency, duration});
    }
};

// A presenter for death tests: each box and tone is one line on standard
// error, so that the dying process tells the test what it showed.
inline void install_reporting_presenter() {
    const Presenter presenter = {
        nullptr,
        [](void*, WindowHandle, const char* text, const char* caption, std::uint32_t) {
            std::fprintf(stderr, "box \"%s\": %s\n", caption, text);
            return MESSAGE_BOX_ANSWER_OK;
        },
        [](void*, std::uint32_t frequency, std::uint32_t duration) {
            std::fprintf(stderr, "tone %u %u\n", frequency, duration);
        },
    };
    set_presenter(&presenter);
}

// A box of the module's error report: owned by the desktop, id 1.
inline const ShownBox expected_box(const char* text) {
    return {text, "ZOR Sample Error Message", 0x4030, WINDOW_DESKTOP, 1};
}

// ---- Message sequences ----

// A message's name (module_message_name), else its number in hex.
inline std::string message_name(std::uint32_t message) {
    if (const char* name = module_message_name(message)) return name;
    char number[16];
    std::snprintf(number, sizeof number, "0x%04X", message);
    return number;
}

// One message as a test expects it: how it went, to which window, which
// message and its parameters.
struct Step {
    std::uint32_t kind = 0;  // TRACE_SENT, TRACE_POSTED, TRACE_DISPATCHED
    WindowHandle window = 0;
    std::uint32_t message = 0;
    MessageParam param1 = 0;
    MessageParam param2 = 0;
    bool operator==(const Step&) const = default;
};

inline void PrintTo(const Step& step, std::ostream* out) {
    const char* kind = step.kind == TRACE_SENT     ? "sent"
                       : step.kind == TRACE_POSTED ? "posted"
                                                   : "dispatched";
    *out << "\n    " << kind << " " << message_name(step.message) << " to 0x" << std::hex
         << step.window << " (0x" << step.param1 << ", 0x" << step.param2 << ")" << std::dec;
}

inline Step sent(WindowHandle window, std::uint32_t message, MessageParam p1 = 0,
                 MessageParam p2 = 0) {
    return {TRACE_SENT, window, message, p1, p2};
}
inline Step posted(WindowHandle window, std::uint32_t message, MessageParam p1 = 0,
                   MessageParam p2 = 0) {
    return {TRACE_POSTED, window, message, p1, p2};
}
inline Step dispatched(WindowHandle window, std::uint32_t message, MessageParam p1 = 0,
                       MessageParam p2 = 0) {
    return {TRACE_DISPATCHED, window, message, p1, p2};
}

// Records the trace hook's events while it lives. `on_event` runs for each
// event as it happens (to look at the world at that moment).
class TraceRecorder {
public:
    TraceRecorder() { set_trace_hook(&TraceRecorder::hook, this); }
    ~TraceRecorder() { set_trace_hook(nullptr, nullptr); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<TraceEvent> events;
    std::function<void(const TraceEvent&)> on_event;

    void clear() { events.clear(); }

    // The messages in the order they began, each once (a post is reported
    // once, when it is queued).
    std::vector<Step> steps() const {
        std::vector<Step> result;
        for (const TraceEvent& event : events)
            if (event.phase == TRACE_BEGIN || event.kind == TRACE_POSTED)
                result.push_back(
                    {event.kind, event.window, event.message, event.param1, event.param2});
        return result;
    }

    // As steps(), keeping only the messages whose window is one of `windows`.
    std::vector<Step> steps_to(const std::vector<WindowHandle>& windows) const {
        std::vector<Step> result;
        for (const Step& step : steps())
            for (WindowHandle window : windows)
                if (step.window == window) result.push_back(step);
        return result;
    }

    // The END event of the message that is the `index`th step.
    const TraceEvent* end_of(std::size_t index) const {
        std::size_t seen = 0;
        for (const TraceEvent& begin : events) {
            if (begin.phase != TRACE_BEGIN && begin.kind != TRACE_POSTED) continue;
            if (seen++ != index) continue;
            for (const TraceEvent& end : events)
                if (end.phase == TRACE_END && end.sequence == begin.sequence) return &end;
            return nullptr;
        }
        return nullptr;
    }

private:
    static void hook(void* context, const TraceEvent* event) {
        auto* self = static_cast<TraceRecorder*>(context);
        self->events.push_back(*event);
        if (self->on_event) self->on_event(*event);
    }
};

// ---- Windows ----

// A ViewportInfo for a viewport whose parent is `parent`; the fields that
// the module must not touch hold marks.
inline ViewportInfo make_viewport(WindowHandle parent) {
    ViewportInfo viewport = {};
    viewport.record_size = sizeof viewport;
    viewport.anchor = 0x00A1;
    viewport.viewport_x = 0x0B0B;
    viewport.viewport_y = 0x0C0C;
    viewport.parent = parent;
    viewport.viewport_size = 0x0D0D0D0D;
    viewport.frame = 0xFACEFEED;
    return viewport;
}

inline WindowHandle make_help_viewer() {
    const HelpViewerPage page = {"Help", nullptr, nullptr};
    return create_help_viewer_window(WINDOW_DESKTOP, 0, 0, 80, 24, &page);
}

// The text an edit control holds, exactly.
inline std::string editor_text(WindowHandle editor) {
    const char* bytes = nullptr;
    std::uint32_t length = 0;
    if (edit_query_text(editor, &bytes, &length) == 0 || bytes == nullptr) return {};
    return std::string(bytes, length);
}

// The only child of `window`, or 0.
inline WindowHandle only_child(WindowHandle window) {
    const WindowHandle child = query_first_child(window);
    return query_next_sibling(child) == WINDOW_NONE ? child : WINDOW_NONE;
}

#ifdef ERRTXT_MODULE_DIR
// ---- The real module through the real loader ----

// Loads errtxt from the built module folder (ERRTXT_MODULE_DIR) and frees it
// at the end when the test has not.
class LoadedModule {
public:
    LoadedModule() {
        environment_.set(MODULE_PATH_VARIABLE, ERRTXT_MODULE_DIR);
        char message[512] = "";
        status = load_module(MODULE_NAME, &handle, message, sizeof message);
        reason = message;
        if (status != MODULE_LOADED) return;
        ModuleProcedure procedure = nullptr;
        query_procedure_address(handle, ZOR_MAIN_ORDINAL, nullptr, &procedure);
        zor_main = reinterpret_cast<ZORMainProcedure>(procedure);
        procedure = nullptr;
        query_procedure_address(handle, ZOR_WIN_PROC_ORDINAL, nullptr, &procedure);
        win_proc = reinterpret_cast<WindowProcedure>(procedure);
    }
    ~LoadedModule() { free(); }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    void free() {
        if (handle != 0) free_module(handle);
        handle = 0;
        zor_main = nullptr;
        win_proc = nullptr;
    }

    std::uint32_t status = MODULE_INVALID_HANDLE;
    std::string reason;
    ModuleHandle handle = 0;
    ZORMainProcedure zor_main = nullptr;
    WindowProcedure win_proc = nullptr;

private:
    ScopedEnvironment environment_;
};
#endif

// ---- A child process ----

// The descriptors of this process that name `path`.
inline std::vector<int> descriptors_naming(const std::string& path) {
    std::vector<int> found;
    const std::string wanted = std::filesystem::weakly_canonical(path).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error && target.string() == wanted)
            found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
}

}  // namespace viewport_test
