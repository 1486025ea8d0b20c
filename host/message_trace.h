// The conversation between the help viewer, the window system and the
// module, as text: one line per message, in the order the messages began,
// indented by their nesting:
//
//   sent 0x00010004 (CLASS_ZOR client) WN_CREATE p1=0x0 p2=0x0 -> 0x0
//     sent 0x00020005 (edit control) ED_SET_TEXT_COLOR p1=0xffffffff p2=0x0 -> 0x0
//   posted 0x00010004 (CLASS_ZOR client) WN_LOAD_ENTRY p1=0x0 p2=0x0 -> queued
//   call set_reserved_word(0x10004, 4, 0x0) -> 1 (done)
//     event file opened: /tmp/ERROR.TXT as descriptor 3, read-locked
//
// Calls into the platform that are not messages (the platform's call hook)
// have their own lines among the messages, the messages they cause nested
// inside; events are what the host saw happen between two of them.
//
// A message's line needs its answer, which comes after the messages nested
// in it; lines are therefore kept until the outermost call has ended and then
// written together. Whatever is still kept when the process ends (the module
// may end it from inside a message) is written by an exit handler, marked as
// not returned.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "platform/window_host.h"

// The name of a message number: the platform's and the module's own names
// (module_message_name, state/message_names.h); a number whose upper 16 bits
// are set is named by its low 16 bits with the full number after it; unknown
// numbers in hex (hex_number).
std::string message_name(std::uint32_t message);

class MessageTrace {
public:
    using WindowDescriber = std::function<std::string(WindowHandle)>;

    // Writes to `sink`, every line through printable_text, so that the key in
    // a note or a class name a module chose cannot steer the terminal;
    // `describe` names a window's role when its message begins.
    MessageTrace(std::FILE* sink, WindowDescriber describe);
    // Writes what is kept, as the exit handler would.
    ~MessageTrace();
    MessageTrace(const MessageTrace&) = delete;
    MessageTrace& operator=(const MessageTrace&) = delete;

    void record(const TraceEvent& event);
    void record_call(const CallEvent& event);

    // Something seen to have happened since the last message or call began
    // or ended, at `depth`: its line comes before whatever begins next.
    void event(std::uint32_t depth, const std::string& text);

    // A line of the host's own between messages (ZORMain's call and answer).
    void note(const std::string& text);

    // Writes every kept line, in order; messages that have not ended are
    // marked "-> (did not return)".
    void flush();

private:
    // Lines of calls and events beside TRACE_SENT, TRACE_POSTED, TRACE_DISPATCHED.
    static constexpr std::uint32_t CALL_LINE = 100;
    static constexpr std::uint32_t EVENT_LINE = 101;

    struct Line {
        std::uint32_t kind = 0;
        std::uint32_t depth = 0;
        WindowHandle window = 0;
        std::string role;
        std::uint32_t message = 0;
        MessageParam param1 = 0;
        MessageParam param2 = 0;
        bool ended = false;
        bool delivered = true;
        MessageResult result = 0;
        std::string text;    // a call: "name(arguments)"; an event: what happened
        std::string answer;  // a call's answer
    };

    void write(const Line& line);
    static void flush_at_exit();

    std::FILE* sink_;
    WindowDescriber describe_;
    void begin(std::uint64_t sequence, Line line);
    void end();

    // By twice the sequence: the order messages and calls began; an event
    // takes the odd place before the next sequence number.
    std::multimap<std::uint64_t, Line> kept_;
    std::uint64_t last_sequence_ = 0;
    std::uint32_t open_ = 0;  // messages and calls begun and not yet ended
};
