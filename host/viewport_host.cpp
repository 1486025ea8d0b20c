#include "host/viewport_host.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "outcome/path_search_failure.h"
#include "platform/control_program.h"
#include "text/escape.h"

namespace {

constexpr std::uint32_t LOADER_MESSAGE_SIZE = 512;

// A class "name" from 0xFFFF0000 up is a system class, not a text.
bool is_system_class(const char* window_class) {
    const auto value = reinterpret_cast<std::uintptr_t>(window_class);
    return value >= 0xFFFF0000u && value <= 0xFFFFFFFFu;
}

bool has_class(WindowHandle window, const char* name) {
    const char* window_class = query_window_class(window);
    if (window_class == nullptr) return false;
    if (is_system_class(window_class) || is_system_class(name)) return window_class == name;
    return std::strcmp(window_class, name) == 0;
}

std::int32_t to_int(std::uint32_t value) { return static_cast<std::int32_t>(value); }

}  // namespace

std::string not_found_sentence(const std::string& key, const ViewportHost& host) {
    std::string file = host.found_file();
    if (file.empty()) file = ERROR_FILE_NAME;
    if (file.find('/') == std::string::npos) file = "./" + file;
    return "no entry for key '" + key + "' in " + file;
}

std::string describe_zor_main_status(std::uint32_t status) {
    switch (status) {
        case SEARCH_PATH_NOT_FOUND:
        case SEARCH_PATH_NO_VARIABLE:
        case SEARCH_PATH_BUFFER_TOO_SMALL:
        case SEARCH_PATH_INVALID_ARGUMENT: return path_search_failure(status);
        case ZOR_STATUS_FAILED: return "the viewport could not be set up (a message box said why)";
        case ZOR_STATUS_KEY_TOO_LONG: return "the key is longer than 15 bytes";
        case ZOR_STATUS_NULL_ARGUMENT: return "a null address was passed";
        default: return "an unknown failure";
    }
}

ViewportHost::ViewportHost() { set_trace_hook(&ViewportHost::trace_hook, this); }

ViewportHost::~ViewportHost() {
    close_viewport();
    if (help_window_ != WINDOW_NONE && is_window(help_window_)) {
        destroy_window(help_window_);
        ::run_until_idle();
    }
    set_trace_hook(nullptr, nullptr);
    set_call_hook(nullptr, nullptr);
    if (module_ != 0) free_module(module_);
}

void ViewportHost::set_call_listener(CallListener listener) {
    call_listener_ = std::move(listener);
    set_call_hook(call_listener_ ? &ViewportHost::call_hook : nullptr, this);
}

void ViewportHost::call_hook(void* context, const CallEvent* event) {
    auto* host = static_cast<ViewportHost*>(context);
    if (host->call_listener_) host->call_listener_(*event);
}

void ViewportHost::answer_error_file_with(const std::string& path) {
    set_search_path_answer(ERROR_FILE_NAME, path.c_str());
}

std::string ViewportHost::found_file() const { return query_last_found_path(); }

void ViewportHost::trace_hook(void* context, const TraceEvent* event) {
    auto* host = static_cast<ViewportHost*>(context);
    // The module imports the entry only when it found the key: that, not
    // the edit control's length, tells a found key from a missing one.
    if (event->kind == TRACE_SENT && event->phase == TRACE_BEGIN &&
        (event->message & 0xFFFFu) == ED_IMPORT)
        ++host->imports_seen_;
    if (host->listener_) host->listener_(*event);
}

bool ViewportHost::load(std::string& message) { return load(MODULE_NAME, message); }

bool ViewportHost::load(const std::string& name, std::string& message) {
    char reason[LOADER_MESSAGE_SIZE] = {};
    ModuleHandle module = 0;
    const bool from_file = name.find('/') != std::string::npos;
    const std::uint32_t status =
        from_file ? load_module_file(name.c_str(), &module, reason, sizeof reason)
                  : load_module(name.c_str(), &module, reason, sizeof reason);
    if (status != MODULE_LOADED) {
        message = "cannot load the module " + name + ": " + reason;
        return false;
    }
    ModuleProcedure procedure = nullptr;
    if (query_procedure_address(module, ZOR_MAIN_ORDINAL, nullptr, &procedure) != MODULE_LOADED ||
        procedure == nullptr) {
        message = "the module " + name + " exports no ZORMain (ordinal 1)";
        free_module(module);
        return false;
    }
    module_ = module;
    zor_main_ = reinterpret_cast<ZORMainProcedure>(procedure);
    return true;
}

void ViewportHost::ensure_help_window(std::uint32_t width, std::uint32_t height) {
    if (help_window_ != WINDOW_NONE && is_window(help_window_)) {
        set_window_size(help_window_, WINDOW_TOP, 0, 0, to_int(width), to_int(height),
                        WINDOW_POS_MOVE | WINDOW_POS_SIZE);
        return;
    }
    const HelpViewerPage page{HOST_PAGE_TITLE, HOST_PAGE_TEXT_ABOVE, HOST_PAGE_TEXT_BELOW};
    help_window_ =
        create_help_viewer_window(WINDOW_DESKTOP, 0, 0, to_int(width), to_int(height), &page);
    WindowRectangle room{};
    if (help_window_ != WINDOW_NONE && help_viewer_query_viewport(help_window_, &room)) {
        // The border and the page text take the same room at every size.
        margin_columns_ = width - static_cast<std::uint32_t>(room.right - room.left);
        margin_rows_ = height - static_cast<std::uint32_t>(room.top - room.bottom);
    }
}

void ViewportHost::lay_out(std::uint32_t surface_columns, std::uint32_t surface_rows,
                           ViewportSize viewport) {
    set_surface_size(surface_columns, surface_rows);
    ensure_help_window(surface_columns, surface_rows);
    WindowRectangle room{};
    help_viewer_query_viewport(help_window_, &room);
    const auto room_columns = static_cast<std::uint32_t>(std::max(0, room.right - room.left));
    const auto room_rows = static_cast<std::uint32_t>(std::max(0, room.top - room.bottom));
    viewport_size_.columns = std::min(viewport.columns, room_columns);
    viewport_size_.rows = std::min(viewport.rows, room_rows);
    // The viewport sits at the top left of the room (the origin is the
    // lower left, so its bottom is the room's top minus its height).
    viewport_.left = room.left;
    viewport_.top = room.top;
    viewport_.right = room.left + to_int(viewport_size_.columns);
    viewport_.bottom = room.top - to_int(viewport_size_.rows);
    if (viewport_open()) place_frame();
    run_until_idle();
}

void ViewportHost::fit_surface_to_viewport(ViewportSize viewport) {
    if (help_window_ == WINDOW_NONE) {
        std::uint32_t columns = 0;
        std::uint32_t rows = 0;
        query_surface(&columns, &rows);
        ensure_help_window(columns, rows);
    }
    lay_out(viewport.columns + margin_columns_, viewport.rows + margin_rows_, viewport);
}

void ViewportHost::fit_viewport_to_surface(DisplaySize surface, std::optional<ViewportSize> cap) {
    if (help_window_ == WINDOW_NONE) ensure_help_window(surface.columns, surface.rows);
    ViewportSize viewport;
    viewport.columns = surface.columns > margin_columns_ ? surface.columns - margin_columns_ : 1;
    viewport.rows = surface.rows > margin_rows_ ? surface.rows - margin_rows_ : 1;
    if (cap) {
        viewport.columns = std::min(viewport.columns, cap->columns);
        viewport.rows = std::min(viewport.rows, cap->rows);
    }
    lay_out(surface.columns, surface.rows, viewport);
}

void ViewportHost::place_frame() {
    set_window_size(frame_, WINDOW_TOP, viewport_.left, viewport_.bottom,
                    to_int(viewport_size_.columns), to_int(viewport_size_.rows),
                    WINDOW_POS_MOVE | WINDOW_POS_SIZE | WINDOW_POS_SHOW);
}

ViewportResult ViewportHost::open_viewport(const std::string& key) {
    close_viewport();
    ViewportResult result;
    if (zor_main_ == nullptr) {
        result.status = ZOR_STATUS_FAILED;
        return result;
    }

    ViewportInfo info{};
    info.record_size = sizeof info;
    info.anchor = HOST_ANCHOR;
    info.viewport_x = viewport_.left;
    info.viewport_y = viewport_.bottom;
    info.parent = help_window_;
    info.viewport_size = (viewport_size_.columns & 0xFFFFu) | (viewport_size_.rows << 16);
    info.frame = WINDOW_NONE;

    imports_seen_ = 0;
    // Under auto the edit control chooses on the text it is given, so the
    // file is read once, by the module.
    set_display_encoding(encoding_.c_str());
    if (note_listener_) {
        note_listener_("encoding " + encoding_);
        note_listener_("ZORMain \"" + key + "\"");
    }
    result.status = zor_main_(&info, key.c_str());
    if (note_listener_) note_listener_("ZORMain -> " + std::to_string(result.status));
    frame_ = info.frame;
    if (result.status != 0) {
        // A failed join leaves the frame behind; this viewer does not keep it.
        close_viewport();
        result.outcome = ViewportOutcome::REFUSED;
        return result;
    }
    place_frame();
    set_focus(WINDOW_DESKTOP, frame_);
    run_until_idle();
    editor_ = find_editor();
    result.outcome = imports_seen_ > 0 ? ViewportOutcome::SHOWN : ViewportOutcome::NOT_FOUND;
    return result;
}

void ViewportHost::close_viewport() {
    if (frame_ != WINDOW_NONE && is_window(frame_)) {
        send_message(frame_, WN_CLOSE, 0, 0);
        run_until_idle();
    }
    frame_ = WINDOW_NONE;
    editor_ = WINDOW_NONE;
}

bool ViewportHost::viewport_open() const { return frame_ != WINDOW_NONE && is_window(frame_); }

// The edit control of errtxt's client (the one of EDITOR_ID); for another
// module, the first edit control among its clients' children.
WindowHandle ViewportHost::find_editor() const {
    WindowHandle any = WINDOW_NONE;
    for (WindowHandle client = query_first_child(frame_); client != WINDOW_NONE;
         client = query_next_sibling(client)) {
        for (WindowHandle child = query_first_child(client); child != WINDOW_NONE;
             child = query_next_sibling(child)) {
            if (!has_class(child, ED_CLASS)) continue;
            if (has_class(client, CLIENT_CLASS_NAME) && query_window_id(child) == EDITOR_ID)
                return child;
            if (any == WINDOW_NONE) any = child;
        }
    }
    return any;
}

void ViewportHost::send_key(std::uint32_t virtual_key) {
    WindowHandle target = query_focus();
    if (target == WINDOW_NONE) target = editor_;
    send_message(target, WN_KEY, virtual_key, 0);
    run_until_idle();
}

void ViewportHost::send_mouse(std::uint32_t message, std::int32_t column, std::int32_t row,
                              MessageParam flags) {
    ::send_mouse(message, column, row, flags);
    run_until_idle();
}

void ViewportHost::run_until_idle() { ::run_until_idle(); }

std::string ViewportHost::editor_text() const {
    const char* bytes = nullptr;
    std::uint32_t length = 0;
    if (editor_ == WINDOW_NONE || !edit_query_text(editor_, &bytes, &length) || bytes == nullptr)
        return {};
    return std::string(bytes, length);
}

std::vector<std::string> ViewportHost::editor_lines() const {
    std::vector<std::string> lines;
    if (editor_ == WINDOW_NONE) return lines;
    const std::uint32_t count = edit_query_line_count(editor_);
    for (std::uint32_t index = 0; index < count; ++index) {
        const char* bytes = nullptr;
        std::uint32_t length = 0;
        if (!edit_query_line(editor_, index, &bytes, &length) || bytes == nullptr) length = 0;
        lines.emplace_back(bytes == nullptr ? "" : std::string(bytes, length));
    }
    // Every line but an unterminated last one ends at an LF; an empty
    // remainder after the last LF is no line of the text.
    const std::string text = editor_text();
    const auto line_ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    if (lines.size() > line_ends && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string ViewportHost::describe_window(WindowHandle window) const {
    if (window == WINDOW_NONE) return "no window";
    if (window == WINDOW_DESKTOP) return "desktop";
    if (!is_window(window)) return "no such window";
    if (has_class(window, ED_CLASS)) return "edit control";
    if (has_class(window, CLIENT_CLASS_NAME)) return "CLASS_ZOR client";
    if (has_class(window, FRAME_CLASS)) return "frame";
    if (has_class(window, HELP_VIEWER_CLASS)) return "help viewer";
    if (has_class(window, MESSAGE_BOX_CLASS)) return "message box";
    const char* window_class = query_window_class(window);
    if (window_class == nullptr) return "window";
    if (is_system_class(window_class))
        return "system class " + text::hex_number(reinterpret_cast<std::uintptr_t>(window_class));
    return std::string("class ") + window_class;
}

ViewportHost::EditorView ViewportHost::editor_view() const {
    EditorView view;
    if (editor_ == WINDOW_NONE) return view;
    edit_query_view(editor_, &view.top_line, &view.first_column);
    edit_query_page(editor_, &view.rows, nullptr);
    view.lines = static_cast<std::uint32_t>(editor_lines().size());
    return view;
}

std::uint32_t ViewportHost::editor_line_offset(std::uint32_t index) const {
    const char* text = nullptr;
    std::uint32_t length = 0;
    if (editor_ == WINDOW_NONE || !edit_query_text(editor_, &text, &length)) return 0;
    const char* line = nullptr;
    if (!edit_query_line(editor_, index, &line, nullptr) || line == nullptr) return length;
    return static_cast<std::uint32_t>(line - text);
}

std::optional<std::uint32_t> ViewportHost::find_in_editor(const std::string& pattern,
                                                          std::uint32_t from, bool backward) const {
    if (editor_ == WINDOW_NONE || pattern.empty()) return std::nullopt;
    EditFind request{pattern.data(), static_cast<std::uint32_t>(pattern.size()), from, 0};
    if (send_message(editor_, ED_FIND, reinterpret_cast<MessageParam>(&request),
                     backward ? ED_FIND_BACKWARD : ED_FIND_FORWARD) == 0)
        return std::nullopt;
    return request.found;
}

void ViewportHost::select_in_editor(std::uint32_t first, std::uint32_t end) {
    if (editor_ == WINDOW_NONE) return;
    send_message(editor_, ED_SET_SELECTION, first, end);
    run_until_idle();
}

void ViewportHost::highlight_in_editor(const std::vector<EditRange>& ranges) {
    if (editor_ == WINDOW_NONE) return;
    send_message(editor_, ED_SET_HIGHLIGHTS, reinterpret_cast<MessageParam>(ranges.data()),
                 ranges.size());
    run_until_idle();
}

std::string ViewportHost::editor_encoding() const {
    const char* name = editor_ == WINDOW_NONE ? nullptr : edit_query_encoding(editor_);
    return name == nullptr ? "UTF-8" : name;
}

std::optional<std::uint32_t> ViewportHost::editor_selection() const {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    if (editor_ == WINDOW_NONE || !edit_query_selection(editor_, &first, &end) || first == end)
        return std::nullopt;
    return first;
}
