#include "platform/presenter.h"

#include <cstdio>
#include <string>

#include "platform/window_host.h"
#include "text/escape.h"

namespace {

// Headless: a message box is one line on standard error and closes at once.
// Its texts are a module's, escaped so that they cannot steer the terminal.
uint32_t headless_run_message_box(void*, WindowHandle, const char* text, const char* caption,
                                  uint32_t) {
    const std::string line = text::printable_text(caption != nullptr ? caption : "") + ": " +
                             text::printable_text(text != nullptr ? text : "");
    std::fprintf(stderr, "%s\n", line.c_str());
    return MESSAGE_BOX_ANSWER_OK;
}

// Headless: tones are recorded by presenter_sound_tone, never sounded.
void headless_sound_tone(void*, uint32_t, uint32_t) {}

constexpr Presenter HEADLESS_PRESENTER = {nullptr, headless_run_message_box, headless_sound_tone};

struct PresenterState {
    Presenter presenter = HEADLESS_PRESENTER;
    uint32_t tone_count = 0;
    uint32_t last_frequency = 0;
    uint32_t last_duration = 0;
};

PresenterState& state() {
    static PresenterState the_state;
    return the_state;
}

}  // namespace

extern "C" {

void presenter_sound_tone(uint32_t frequency, uint32_t duration) {
    PresenterState& s = state();
    ++s.tone_count;
    s.last_frequency = frequency;
    s.last_duration = duration;
    if (s.presenter.sound_tone != nullptr) {
        s.presenter.sound_tone(s.presenter.context, frequency, duration);
    }
}

uint32_t presenter_run_message_box(WindowHandle box, const char* text, const char* caption,
                                   uint32_t style) {
    const Presenter& p = state().presenter;
    // A host presenter without a modal routine still gets the headless line,
    // so a message box never vanishes unseen.
    if (p.run_message_box == nullptr) {
        return headless_run_message_box(nullptr, box, text, caption, style);
    }
    return p.run_message_box(p.context, box, text, caption, style);
}

void reset_presenter(void) { state() = PresenterState{}; }

PLATFORM_API void errtxt_set_presenter(const Presenter* presenter) {
    state().presenter = presenter != nullptr ? *presenter : HEADLESS_PRESENTER;
}

PLATFORM_API uint32_t errtxt_query_tone_count(void) { return state().tone_count; }

PLATFORM_API uint32_t errtxt_query_last_tone(uint32_t* frequency, uint32_t* duration) {
    const PresenterState& s = state();
    if (s.tone_count == 0) {
        return 0;
    }
    if (frequency != nullptr) {
        *frequency = s.last_frequency;
    }
    if (duration != nullptr) {
        *duration = s.last_duration;
    }
    return 1;
}

}  // extern "C"
