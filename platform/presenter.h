/* The window system's side of the presenter: the one place where message
 * boxes and tones leave the library for the host. Internal to the platform
 * library; nothing here is exported. */
#ifndef ERRTXT_PLATFORM_PRESENTER_H
#define ERRTXT_PLATFORM_PRESENTER_H

#include <stdint.h>

#include "platform/window_system.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sounds a tone through the installed presenter (the headless one sounds
 * nothing) and records it for query_tone_count and query_last_tone. */
void presenter_sound_tone(uint32_t frequency, uint32_t duration);

/* Runs the modal part of the message box `box`, already shown and painted,
 * through the installed presenter, and answers its answer. */
uint32_t presenter_run_message_box(WindowHandle box, const char* text, const char* caption,
                                   uint32_t style);

/* Restores the headless presenter and forgets the recorded tones. */
void reset_presenter(void);

#ifdef __cplusplus
}
#endif

#endif
