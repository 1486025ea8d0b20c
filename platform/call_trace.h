/* The calls reported to the host's call hook (set_call_hook): each traced
 * service wraps its work in traced_call, which describes the call and its
 * answer only while a hook listens. Internal. */
#ifndef ERRTXT_PLATFORM_CALL_TRACE_H
#define ERRTXT_PLATFORM_CALL_TRACE_H

#include <cstdint>
#include <string>

namespace platform {

bool calls_traced();

/* Reports a call's beginning and answers its number for end_call; messages
 * sent until end_call nest one level deeper. 0 when no hook listens. */
uint64_t begin_call(const std::string& call);
void end_call(uint64_t call, const std::string& answer);

/* Pieces of the call lines; numbers are written by text::hex_number. */
std::string quoted_text(const char* text);        /* "text", or NULL */
std::string class_text(const char* window_class); /* a name quoted, a system class in hex */

template <typename Describe, typename Run, typename Answer>
auto traced_call(Describe describe, Run run, Answer answer) -> decltype(run()) {
    if (!calls_traced()) {
        return run();
    }
    const uint64_t call = begin_call(describe());
    const auto result = run();
    end_call(call, answer(result));
    return result;
}

/* The answer of a call that answers non-zero when done. */
inline std::string done_or_failed(uint32_t result) {
    return result != 0 ? "1 (done)" : "0 (failed)";
}

}  // namespace platform

#endif
