#include "host/message_trace.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "state/message_names.h"
#include "text/escape.h"

namespace {

const char* kind_name(std::uint32_t kind) {
    switch (kind) {
        case TRACE_SENT: return "sent";
        case TRACE_POSTED: return "posted";
        case TRACE_DISPATCHED: return "dispatched";
        default: return "message";
    }
}

// The trace that the exit handler writes out; one at a time.
MessageTrace* active_trace = nullptr;
bool exit_handler_registered = false;

}  // namespace

std::string message_name(std::uint32_t message) {
    if (const char* name = module_message_name(message)) return name;
    if (const char* name = module_message_name(message & 0xFFFFu))
        return std::string(name) + "(" + text::hex_number(message, 8) + ")";
    return text::hex_number(message, 4);
}

MessageTrace::MessageTrace(std::FILE* sink, WindowDescriber describe)
    : sink_(sink), describe_(std::move(describe)) {
    active_trace = this;
    if (!exit_handler_registered) {
        exit_handler_registered = true;
        std::atexit(&MessageTrace::flush_at_exit);
    }
}

MessageTrace::~MessageTrace() {
    flush();
    if (active_trace == this) active_trace = nullptr;
}

void MessageTrace::flush_at_exit() {
    if (active_trace != nullptr) active_trace->flush();
}

void MessageTrace::begin(std::uint64_t sequence, Line line) {
    last_sequence_ = std::max(last_sequence_, sequence);
    const bool ended = line.ended;
    kept_.emplace(sequence * 2, std::move(line));
    if (!ended) {
        ++open_;
    } else if (open_ == 0) {
        flush();
    }
}

void MessageTrace::end() {
    if (open_ > 0) --open_;
    if (open_ == 0) flush();
}

void MessageTrace::record(const TraceEvent& event) {
    if (event.kind == TRACE_POSTED || event.phase == TRACE_BEGIN) {
        Line line;
        line.kind = event.kind;
        line.depth = event.depth;
        line.window = event.window;
        line.role = describe_ ? describe_(event.window) : std::string();
        line.message = event.message;
        line.param1 = event.param1;
        line.param2 = event.param2;
        // A post is reported once, already with its answer (queued or not).
        line.ended = event.kind == TRACE_POSTED;
        line.result = event.result;
        begin(event.sequence, std::move(line));
        return;
    }
    auto found = kept_.find(event.sequence * 2);
    if (found != kept_.end()) {
        found->second.ended = true;
        found->second.result = event.result;
        found->second.delivered = event.delivered != 0;
    }
    end();
}

void MessageTrace::record_call(const CallEvent& event) {
    if (event.phase == TRACE_BEGIN) {
        Line line;
        line.kind = CALL_LINE;
        line.depth = event.depth;
        line.text = event.text != nullptr ? event.text : "";
        line.ended = false;
        begin(event.sequence, std::move(line));
        return;
    }
    auto found = kept_.find(event.sequence * 2);
    if (found != kept_.end()) {
        found->second.ended = true;
        found->second.answer = event.text != nullptr ? event.text : "";
    }
    end();
}

void MessageTrace::event(std::uint32_t depth, const std::string& text) {
    Line line;
    line.kind = EVENT_LINE;
    line.depth = depth;
    line.text = text;
    line.ended = true;
    kept_.emplace(last_sequence_ * 2 + 1, std::move(line));
    if (open_ == 0) flush();
}

void MessageTrace::note(const std::string& text) {
    flush();
    std::fprintf(sink_, "%s\n", text::printable_text(text).c_str());
    std::fflush(sink_);
}

void MessageTrace::flush() {
    for (const auto& [sequence, line] : kept_) write(line);
    kept_.clear();
    std::fflush(sink_);
}

void MessageTrace::write(const Line& line) {
    std::string text(static_cast<std::size_t>(line.depth) * 2, ' ');
    if (line.kind == EVENT_LINE) {
        std::fprintf(sink_, "%s\n", text::printable_text(text + "event " + line.text).c_str());
        return;
    }
    if (line.kind == CALL_LINE) {
        // The call's texts hold the module's own bytes (names, paths).
        text += "call " + line.text + " -> " + (line.ended ? line.answer : "(did not return)");
        std::fprintf(sink_, "%s\n", text::printable_text(text).c_str());
        return;
    }
    text += kind_name(line.kind);
    text += ' ';
    text += text::hex_number(line.window, 8);
    if (!line.role.empty()) text += " (" + line.role + ")";
    text += ' ';
    text += message_name(line.message);
    text +=
        " p1=" + text::hex_number(line.param1) + " p2=" + text::hex_number(line.param2) + " -> ";
    if (!line.ended) {
        text += "(did not return)";
    } else if (line.kind == TRACE_POSTED) {
        text += line.result != 0 ? "queued" : "not queued";
    } else {
        text += text::hex_number(line.result);
        if (!line.delivered) text += " (no such window)";
    }
    // A window's description may hold a class name that a module chose.
    std::fprintf(sink_, "%s\n", text::printable_text(text).c_str());
}
